/*
 * Bounds how many batch jobs run at once by the memory each one needs. JobMemory estimates one
 * job's bytes. JobsWithinMemory divides half the free memory by that estimate. JobsMemoryAllows
 * reads MemAvailable from /proc/meminfo and falls back to the requested count when it cannot.
 */
#include "render/job_memory.h"

#include <algorithm>
#include <cstdio>

std::uint64_t JobMemory(PictureDimensions size)
{
    const std::uint64_t pixels = std::uint64_t(size.width) * std::uint64_t(size.height);
    // Each BMP row is padded to four bytes; headers and PNG's per-row filter
    // byte are far below a row's worth.
    const std::uint64_t encoded = (std::uint64_t(size.width) * 3 + 3) / 4 * 4 * std::uint64_t(size.height);
    // Example: 100 x 10 pixels gives 4000 for the picture, (300 + 3) / 4 * 4 = 300 bytes a row so
    // 3000 encoded, plus 400 and 4096, for 11496.
    return 4 * pixels + encoded + 4 * std::uint64_t(size.width) + 4096;
}

int JobsWithinMemory(int jobs, PictureDimensions size, std::uint64_t available)
{
    const std::uint64_t fitting = available / 2 / JobMemory(size);
    // At least one job even when none fits, and never more than requested; a jobs value of 0 or
    // below counts as 1.
    return static_cast<int>(std::clamp<std::uint64_t>(fitting, 1, static_cast<std::uint64_t>(std::max(jobs, 1))));
}

std::optional<std::uint64_t> AvailableMemory()
{
    std::FILE* const meminfo = std::fopen("/proc/meminfo", "re");
    if (meminfo == nullptr)
        return std::nullopt;
    std::optional<std::uint64_t> available;
    char line[256];
    // Stops at the first MemAvailable line; when no line matches, the result stays unset.
    while (!available && std::fgets(line, sizeof line, meminfo) != nullptr) {
        unsigned long long kibibytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1)
            available = std::uint64_t{kibibytes} * 1024;
    }
    std::fclose(meminfo);
    return available;
}

int JobsMemoryAllows(int jobs, PictureDimensions size)
{
    const std::optional<std::uint64_t> available = AvailableMemory();
    return available ? JobsWithinMemory(jobs, size, *available) : jobs;
}
