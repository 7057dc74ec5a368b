/*
 * Checks that saving a picture writes a 24-bit bitmap byte for byte under exactly the chosen path
 * and replaces any file already there. It also checks that the PNG encoder gives decodable,
 * repeatable files with a fixed chunk order and a size close to an optimiser's. The PictureFile
 * fixture gives each test a temporary root that other users can enter, and it reopens every
 * subfolder's permissions at teardown so clean-up can succeed. Failure cases vary the place (plain
 * folder, read-only tmpfs, tiny tmpfs), who saves, and the permissions. For each one the test
 * checks the error text and that folder names, old contents and free space stay the same. Cases
 * that need root, a helper user or pngcheck skip instead of failing.
 */
#include "files/composition_file.h"
#include "files/picture_file.h"
#include "graphics/bitmap_file.h"
#include "render/render_records.h"
#include "support/disk_files.h"
#include "support/picture_compare.h"
#include "support/save_helper.h"
#include "support/test_names.h"
#include "support/test_pictures.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The header of a 500 x 500 picture at 24 bits per pixel, field by field as
// the bitmap layout prescribes, little-endian.
constexpr std::array<std::uint8_t, 54> DisplayBitmapHeader = {
    'B',  'M',                     // signature
    0xE6, 0x71, 0x0B, 0x00,        // file size 750,054
    0x00, 0x00, 0x00, 0x00,        // reserved
    0x36, 0x00, 0x00, 0x00,        // pixel data at 54
    0x28, 0x00, 0x00, 0x00,        // info header size 40
    0xF4, 0x01, 0x00, 0x00,        // width 500
    0xF4, 0x01, 0x00, 0x00,        // height 500, bottom row first
    0x01, 0x00,                    // planes
    0x18, 0x00,                    // 24 bits per pixel
    0x00, 0x00, 0x00, 0x00,        // no compression
    0xB0, 0x71, 0x0B, 0x00,        // pixel data size 750,000
    0x00, 0x00, 0x00, 0x00,        // horizontal pixels per metre
    0x00, 0x00, 0x00, 0x00,        // vertical pixels per metre
    0x00, 0x00, 0x00, 0x00,        // colours used
    0x00, 0x00, 0x00, 0x00,        // important colours
};

// 54 header bytes plus 500 rows of 500 × 3 = 1500 bytes. 1500 is a multiple of 4, so rows carry no
// padding: 54 + 750,000 = 750,054.
constexpr qint64 DisplayBitmapSize = 750054;

Picture patternedPicture()
{
    Picture picture(500, 500);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // Puts x in the low byte, y in the next byte and x ^ y in the third byte, so
            // neighbouring pixels differ. For x=3, y=5 the colour is 0x060503. Each byte wraps at
            // 256, so the pattern repeats past column and row 255.
            const TColor color = static_cast<TColor>((x & 0xFF) | (y & 0xFF) << 8 | ((x ^ y) & 0xFF) << 16);
            picture.row(y)[x] = PixelFromColor(color);
        }
    }
    return picture;
}

// Gives the reference bytes that a saved file must equal exactly, taken straight from EncodeBitmap
// without going through any file.
QByteArray bitmapOf(const Picture& picture)
{
    const std::vector<std::uint8_t> bytes = EncodeBitmap(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Returns 0 if statvfs fails. It is used to compare free blocks before and after a failed save, to
// show that a half-written file released its space.
unsigned long long freeBlocks(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.f_bfree;
}

class PictureFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        // The unprivileged user must reach the folders inside.
        ASSERT_EQ(::chmod(root_.path().toLocal8Bit().constData(), 0755), 0);
    }

    // Folders left without write permission would stop the clean-up of a test
    // run that is not root.
    void TearDown() override
    {
        // Walks every subfolder at any depth and resets it to 0755. Errors from chmod are ignored,
        // so one stubborn folder does not stop the rest.
        QDirIterator folders(root_.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            ::chmod(folders.next().toLocal8Bit().constData(), 0755);
    }

    // mkpath is checked with EXPECT rather than ASSERT, so the test goes on with the path and the
    // later save reports the problem.
    QString makeFolder(const QString& name)
    {
        const QString path = root_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    QTemporaryDir root_;
};

TEST_F(PictureFile, WritesTheBitmapLayoutUnderExactlyTheNameChosen)
{
    const Picture picture = patternedPicture();
    const QByteArray expected = bitmapOf(picture);
    const char* const names[] = {
        "picture.bmp", "picture", "picture.ico", "picture.emf", "picture.wmf", "PICTURE.BMP",
        "two.dots.bmp.txt", "name with spaces", "Bild-ä.bmp", ".hidden",
    };
    for (const char* name : names) {
        // Each name gets its own folder, named after it with dots turned into underscores, e.g.
        // ".hidden" becomes "_hidden-dir". With one file per folder, namesIn can show that no
        // extension was added or changed and no temporary file stayed.
        const QString folder = makeFolder(QString::fromUtf8(name).replace(QLatin1Char('.'), QLatin1Char('_')) + "-dir");
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        ASSERT_EQ(saveInThisProcess(picture, path), std::nullopt) << name;
        EXPECT_EQ(namesIn(folder), QStringList(QString::fromUtf8(name))) << name;
        const QByteArray written = contentsOf(path);
        ASSERT_EQ(written.size(), DisplayBitmapSize) << name;
        // Comparing the header on its own first makes a header mismatch show separately from a
        // pixel difference.
        EXPECT_EQ(written.left(54), QByteArray(reinterpret_cast<const char*>(DisplayBitmapHeader.data()), 54)) << name;
        EXPECT_EQ(written, expected) << name;
    }
}

TEST_F(PictureFile, PixelRowsRunBottomUpAsBlueGreenRed)
{
    Picture picture = plainPicture(0x000000);
    picture.row(499)[0] = PixelFromColor(0x0000FF);    // bottom left: red
    picture.row(499)[499] = PixelFromColor(0x00FF00);  // bottom right: green
    picture.row(0)[0] = PixelFromColor(0xFF0000);      // top left: blue
    picture.row(0)[499] = PixelFromColor(0x563412);    // top right
    const QString path = makeFolder(QStringLiteral("rows")) + QStringLiteral("/rows.bmp");
    ASSERT_EQ(saveInThisProcess(picture, path), std::nullopt);
    const QByteArray written = contentsOf(path);
    ASSERT_EQ(written.size(), DisplayBitmapSize);
    // Returns three bytes in file order (blue, green, red) as hex. So 0x0000FF, marked red,
    // appears as "0000ff" and 0x563412 appears as "563412". Row 499 is stored first at offset 54,
    // and row 0 last at 54 + 499 × 1500.
    const auto pixelAt = [&](qsizetype offset) { return written.mid(offset, 3).toHex().toStdString(); };
    EXPECT_EQ(pixelAt(54), "0000ff");
    EXPECT_EQ(pixelAt(54 + 499 * 3), "00ff00");
    EXPECT_EQ(pixelAt(54 + 499 * 1500), "ff0000");
    EXPECT_EQ(pixelAt(54 + 499 * 1500 + 499 * 3), "563412");
    // The second stored row is picture row 498, column 0, which is black. This confirms the stride
    // of 1500 bytes with no padding.
    EXPECT_EQ(pixelAt(54 + 1500), "000000");
}

TEST_F(PictureFile, ReplacesAnExistingFileWithoutAsking)
{
    const QString folder = makeFolder(QStringLiteral("replace"));
    const Picture picture = patternedPicture();
    // One old file is smaller and one is larger than the new 750,054 bytes. The 2,000,000-byte
    // case shows the file is cut to the new length, not just overwritten from the start.
    for (const qsizetype oldSize : {qsizetype{10}, qsizetype{2'000'000}}) {
        const QString path = folder + QStringLiteral("/old.bmp");
        writeFile(path, QByteArray(oldSize, 'x'));
        ASSERT_EQ(saveInThisProcess(picture, path), std::nullopt) << oldSize;
        EXPECT_EQ(contentsOf(path), bitmapOf(picture)) << oldSize;
        EXPECT_EQ(namesIn(folder), QStringList(QStringLiteral("old.bmp"))) << oldSize;
    }
}

TEST_F(PictureFile, AnUnprivilegedUserSavesIntoItsOwnFolder)
{
    // unavailable() is non-empty when the helper cannot run. It is checked again after the save,
    // because running the helper can reveal that too.
    SaveHelper saver;
    if (!saver.unavailable().empty()) {
        GTEST_SKIP() << saver.unavailable();
    }
    const QString folder = makeFolder(QStringLiteral("own"));
    // The folder is handed to the helper's user so the save works with only that user's rights.
    // The helper saves a plain picture of SaveHelper::Color.
    saver.own(folder);
    const QString path = folder + QStringLiteral("/mine.bmp");
    const SaveResult result = saver.saveUnprivileged(path);
    if (!saver.unavailable().empty()) {
        GTEST_SKIP() << saver.unavailable();
    }
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(contentsOf(path), bitmapOf(plainPicture(SaveHelper::Color)));
}

// A PNG file's chunks in order: type and data.
std::vector<std::pair<std::string, QByteArray>> chunksOf(const QByteArray& png)
{
    std::vector<std::pair<std::string, QByteArray>> chunks;
    // Starts after the 8-byte signature. Each chunk is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, so the next chunk starts 12 + length later; an IHDR of 13 bytes
    // advances 25. The CRC is not checked, and the loop stops when fewer than 12 bytes remain.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i])); };
        // Bytes pass through unsigned char so values of 0x80 or more are not sign-extended before
        // shifting.
        const qsizetype length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        chunks.emplace_back(png.mid(at + 4, 4).toStdString(), png.mid(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

struct PngCase {
    const char* name;
    const char* composition;  // under the source folder, or the patterned picture
    // What `optipng -o2` makes of the same picture (0.7.7, Debian 12); the
    // file written must come within 1 % of it.
    qsizetype optimisedSize;
};

// An optimisedSize of 0 turns the size check off; that applies to the patterned picture.
const std::vector<PngCase> PngCases = {
    {"clipped", "examples/clipped.veltrane", 6744},
    {"many", "examples/many.veltrane", 37949},
    {"sunset", "examples/sunset.veltrane", 7997},
    {"test card", "examples/test-card.veltrane", 13867},
    {"edges", "tests/data/render_matches_window/edges.veltrane", 9678},
    {"many records", "tests/data/render_matches_window/many.veltrane", 16329},
    {"styles", "tests/data/render_matches_window/styles.veltrane", 15291},
    {"every pixel its own colour", nullptr, 0},
};

Picture pngCasePicture(const PngCase& c)
{
    if (c.composition == nullptr)
        return patternedPicture();
    // Paths are relative to VELTRANE_SOURCE_DIR, which is fixed when the tests are built.
    return RenderComposition(ReadCompositionFile(QStringLiteral(VELTRANE_SOURCE_DIR "/") + QString::fromUtf8(c.composition)));
}

class PngFile : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFile, HoldsThePixelsInSmallFilesWithTheChunksOfAWellKeptPng)
{
    const PngCase& c = GetParam();
    const Picture picture = pngCasePicture(c);
    const QByteArray png = EncodePicture(picture, PictureFormat::Png);

    // The decode round trip shows the small file still holds every pixel exactly.
    const std::optional<Picture> decoded = DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(PicturesEqual(picture, *decoded, "png-file"));

    // Repeats of the same type in a row are merged, so several IDAT chunks in a row still match
    // the single "IDAT" expected below.
    std::vector<std::string> types;
    for (const auto& [type, data] : chunksOf(png)) {
        if (types.empty() || types.back() != type)
            types.push_back(type);
        if (type == "sRGB") {
            EXPECT_EQ(data, QByteArray(1, '\0')) << "rendering intent perceptual";
        }
        if (type == "tEXt") {
            EXPECT_EQ(data, QByteArray("Software\0Veltrane 1.0", 21));
        }
    }
    // No time chunk: the same picture gives the same bytes on every run.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "sRGB", "tEXt", "IDAT", "IEND"}));
    if (c.optimisedSize > 0) {
        // Integer arithmetic: for "clipped", 6744 × 101 / 100 = 6811, so a file of up to 6811
        // bytes passes.
        EXPECT_LE(png.size(), c.optimisedSize * 101 / 100) << "optipng -o2 makes " << c.optimisedSize << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(PictureFile, PngFile, ::testing::ValuesIn(PngCases), NamedAfterCase);

TEST(PngFile, PassesPngcheck)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty()) {
        GTEST_SKIP() << "pngcheck is not installed";
    }
    // Every case is written into one folder and checked in a single pngcheck run. On a non-zero
    // exit its report becomes the failure message, and the run may take up to 60 s.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const PngCase& c : PngCases) {
        files << folder.filePath(QString::fromUtf8(c.name) + QStringLiteral(".png"));
        writeFile(files.back(), EncodePicture(pngCasePicture(c), PictureFormat::Png));
    }
    QProcess check;
    check.start(pngcheck, files);
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

enum class Place { Folder, ReadOnlyMount, FullDisk };
enum class Saver { ThisProcess, Unprivileged };
enum class Refusal { CannotCreate, WriteFails };

// folderMode is applied only after the target is prepared, so setting up the old file or folder is
// not blocked by that mode.
struct FailureCase {
    const char* name;
    Place place;
    Saver saver;
    std::string target;  // relative to the place
    bool existingFile;   // a file with other contents lies at the target
    bool targetIsFolder;
    mode_t folderMode;   // of the place, set once it is prepared
    mode_t fileMode;
    Refusal refusal;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// "a name too long" uses 304 characters, longer than the 255-byte name limit of common Linux file
// systems.
const std::vector<FailureCase> failureCases = {
    {"a missing folder", Place::Folder, Saver::ThisProcess, "missing/picture.bmp", false, false, 0755, 0644,
     Refusal::CannotCreate},
    {"a folder without write permission", Place::Folder, Saver::Unprivileged, "old.bmp", true, false, 0555, 0644,
     Refusal::CannotCreate},
    {"a new file in a folder without write permission", Place::Folder, Saver::Unprivileged, "new.bmp", false, false,
     0555, 0644, Refusal::CannotCreate},
    {"a read-only existing file", Place::Folder, Saver::Unprivileged, "old.bmp", true, false, 0755, 0444,
     Refusal::CannotCreate},
    {"an existing file on a read-only mount", Place::ReadOnlyMount, Saver::ThisProcess, "old.bmp", true, false, 0755,
     0644, Refusal::CannotCreate},
    {"a new file on a read-only mount", Place::ReadOnlyMount, Saver::ThisProcess, "new.bmp", false, false, 0755, 0644,
     Refusal::CannotCreate},
    {"a path that is a folder", Place::Folder, Saver::ThisProcess, "pictures", false, true, 0755, 0644,
     Refusal::CannotCreate},
    {"a full disk under an existing file", Place::FullDisk, Saver::ThisProcess, "old.bmp", true, false, 0755, 0644,
     Refusal::WriteFails},
    {"a full disk", Place::FullDisk, Saver::ThisProcess, "new.bmp", false, false, 0755, 0644, Refusal::WriteFails},
    {"a name too long", Place::Folder, Saver::ThisProcess, std::string(300, 'n') + ".bmp", false, false, 0755, 0644,
     Refusal::CannotCreate},
};

// Reuses the PictureFile fixture, so the temporary root and the permission reset at teardown also
// cover these cases.
class PictureFileFailure : public PictureFile, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureFileFailure, ShowsWhyAndLeavesTheFolderAsItWas)
{
    const FailureCase& c = GetParam();
    SaveHelper unprivileged;
    if (c.saver == Saver::Unprivileged && !unprivileged.unavailable().empty()) {
        GTEST_SKIP() << unprivileged.unavailable();
    }

    const QString place = makeFolder(QStringLiteral("place"));
    std::optional<TmpfsMount> mount;
    if (c.place != Place::Folder) {
        // 64 KiB cannot hold the 750,054-byte bitmap, so the write fails partway. 1 MiB holds the
        // old file before the mount is made read-only.
        mount.emplace(place, c.place == Place::FullDisk ? "size=64k" : "size=1m");
        if (!mount->mounted()) {
            GTEST_SKIP() << "cannot mount a tmpfs here (" << mount->failure() << "); that needs root";
        }
    }

    const QString path = place + QLatin1Char('/') + QString::fromStdString(c.target);
    const QByteArray oldContents = "an older file that must survive\n";
    if (c.existingFile) {
        writeFile(path, oldContents);
        // Gives the old file its case's mode, e.g. 0444 for "a read-only existing file".
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), c.fileMode), 0);
    }
    if (c.targetIsFolder) {
        ASSERT_TRUE(QDir().mkpath(path));
        // A file inside the folder lets the test show that the save neither replaced nor emptied
        // the folder.
        writeFile(path + QStringLiteral("/inside.bmp"), oldContents);
    }
    if (c.saver == Saver::Unprivileged) {
        // Ownership is handed over before the folder mode below is tightened, while the setup can
        // still change the folder.
        unprivileged.own(place);
        if (c.existingFile)
            unprivileged.own(path);
    }
    // Tightening the mode and then remounting read-only come last, since either would block the
    // setup writes above.
    ASSERT_EQ(::chmod(place.toLocal8Bit().constData(), c.folderMode), 0);
    if (c.place == Place::ReadOnlyMount) {
        ASSERT_TRUE(mount->remountReadOnly()) << std::strerror(errno);
    }
    // Stops here if a fatal failure inside a helper such as writeFile only returned from that
    // helper.
    ASSERT_FALSE(HasFatalFailure());

    const QStringList namesBefore = namesIn(place);
    const unsigned long long freeBefore = freeBlocks(place);
    const SaveResult result = c.saver == Saver::Unprivileged ? unprivileged.saveUnprivileged(path)
                                                             : saveInThisProcess(patternedPicture(), path);
    // Skips if the helper reported, during the save, that it could not run.
    if (!unprivileged.unavailable().empty()) {
        GTEST_SKIP() << unprivileged.unavailable();
    }

    ASSERT_NE(result, std::nullopt) << "the save succeeded";
    // A failure to create the file must give the cannotCreate text for the path. A failure while
    // writing must give the literal "Stream-Write-Fehler".
    EXPECT_EQ(*result, c.refusal == Refusal::CannotCreate ? cannotCreate(path) : "Stream-Write-Fehler");
    // The same names as before means no temporary file remains and nothing was added beside the
    // target.
    EXPECT_EQ(namesIn(place), namesBefore) << "a temporary file was left behind, or a file was added";
    if (c.existingFile) {
        EXPECT_EQ(contentsOf(path), oldContents);
    }
    if (c.targetIsFolder) {
        EXPECT_EQ(namesIn(path), QStringList(QStringLiteral("inside.bmp")));
        EXPECT_EQ(contentsOf(path + QStringLiteral("/inside.bmp")), oldContents);
    }
    if (c.place != Place::Folder) {
        // Checked only on the test's own tmpfs, where no other process changes the free blocks
        // between the two readings.
        EXPECT_EQ(freeBlocks(place), freeBefore) << "the unfinished file still takes space";
    }
}

INSTANTIATE_TEST_SUITE_P(PictureFile, PictureFileFailure, ::testing::ValuesIn(failureCases), NamedAfterCase);

}  // namespace
