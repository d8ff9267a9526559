/*
 * Sets up a libass library, renderer and track, then blends the images libass renders for a given
 * moment into the caller's pixels. Draw uses the renderer and track unchecked, so it needs an Open
 * that returned true. It walks the image list in order, so later images lie over earlier ones.
 */
#include "platform/dshow/filters/subtitles/AssCanvas.h"

#include <cstddef>

namespace vantaro {

namespace {

// Straight-alpha colour c (0xRRGGBB) with alpha a over the straight-alpha pixel d.
inline std::uint32_t Over(std::uint32_t c, std::uint32_t a, std::uint32_t d) {
    const std::uint32_t da = d >> 24;
    // What shows through of the pixel below: alpha 128 over alpha 128 keeps 128 * 127 / 255 = 63,
    // for a result of 191.
    const std::uint32_t keep = da * (255 - a) / 255;
    const std::uint32_t oa = a + keep;
    if (!oa) return 0;
    auto ch = [&](int shift) { return (((c >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * keep) / oa; };
    return (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

AssCanvas::~AssCanvas() {
    // The null checks cover an Open that stopped halfway; the library goes last because the track
    // and renderer were made from it.
    if (track_) ass_free_track(track_);
    if (renderer_) ass_renderer_done(renderer_);
    if (library_) ass_library_done(library_);
}

bool AssCanvas::Open(int width, int height, const char* fontFamily) {
    library_ = ass_library_init();
    if (!library_) return false;
    ass_set_message_cb(library_, [](int, const char*, va_list, void*) {}, nullptr);
    renderer_ = ass_renderer_init(library_);
    track_ = ass_new_track(library_);
    if (!renderer_ || !track_) return false;
    ass_set_frame_size(renderer_, width, height);
    ass_set_storage_size(renderer_, width, height);
    ass_set_fonts(renderer_, nullptr, fontFamily, ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    return true;
}

void AssCanvas::Draw(long long now, std::uint32_t* pixels, int width, int height) const {
    int changed = 0;
    for (ASS_Image* image = ass_render_frame(renderer_, track_, now, &changed); image; image = image->next) {
        const std::uint32_t colour = image->color >> 8;
        // libass puts transparency in the low byte: 0xFF000040 is red with opacity 255 - 64 = 191.
        const std::uint32_t opacity = 255 - (image->color & 0xFF);
        for (int y = 0; y < image->h; ++y) {
            const int fy = image->dst_y + y;
            if (fy < 0 || fy >= height) continue;
            for (int x = 0; x < image->w; ++x) {
                const int fx = image->dst_x + x;
                if (fx < 0 || fx >= width) continue;
                const std::uint32_t a = image->bitmap[static_cast<std::ptrdiff_t>(y) * image->stride + x] * opacity / 255;
                if (!a) continue;
                std::uint32_t& d = pixels[static_cast<std::size_t>(fy) * width + fx];
                d = Over(colour, a, d);
            }
        }
    }
}

}  // namespace vantaro
