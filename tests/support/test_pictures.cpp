/*
 * Builds pictures and PNG bytes for tests: plain and patterned pictures, the overlay the window
 * draws, and PNGs with or without an attached composition.
 */
#include "support/test_pictures.h"

#include "files/picture_file.h"
#include "files/png_composition.h"
#include "graphics/raster_surface.h"
#include "render/overlay.h"
#include "render/render_records.h"

TColor grey(int level)
{
    // Multiplying copies the level into all three channels, so 0x80 gives 0x808080 for levels 0 to
    // 255.
    return static_cast<TColor>(level) * 0x010101u;
}

Picture filledPicture(int width, int height, TColor color)
{
    Picture picture(width, height);
    picture.fill(color);
    return picture;
}

Picture plainPicture(TColor color)
{
    return filledPicture(500, 500, color);
}

Picture patternedPicture(int width, int height, TColor seed)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = PixelFromColor(
                (seed + static_cast<TColor>(x) * 0x9E3779u + static_cast<TColor>(y) * 0x7F4A7Cu) & 0xFFFFFF);
    return picture;
}

Picture overlayOver(const Picture& background, std::span<const GradientRect> records, TColor backColor)
{
    Picture picture;
    // The surface draws into `picture`. The overlay font is set up before the redraw, and the
    // result is returned.
    RasterSurface surface(picture);
    SetUpOverlayFont(surface, backColor);
    RedrawOverlay(surface, background, records, backColor);
    return picture;
}

QByteArray pngOf(const Picture& picture, const Composition& composition)
{
    QByteArray png;
    EncodeCompositionPicture(picture, PictureFormat::Png, composition, png);
    return png;
}

QByteArray pngCarrying(const Composition& composition)
{
    return pngOf(RenderComposition(composition), composition);
}

QByteArray pngWithoutComposition(const Composition& composition)
{
    // The same rendered picture is encoded without the composition.
    return EncodePicture(RenderComposition(composition), PictureFormat::Png);
}
