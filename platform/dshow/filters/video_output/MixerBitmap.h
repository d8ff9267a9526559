// The still bitmap of the mixing renderer (IVMRMixerBitmap): the copy of the bitmap
// it was given and the record that says how it shows, made into the layer picture
// drawn over everything (the cut, the colour key and the constant alpha applied).
// GUI thread: the bitmap is read from its DC there.
#pragma once

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/interfaces/MixerInterfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantaro {

class MixerBitmap {
public:
    HRESULT Set(const VMRALPHABITMAP* params);
    HRESULT Update(const VMRALPHABITMAP* params);
    HRESULT Get(VMRALPHABITMAP* params) const;

    // What to draw (null: nothing) and where, over the whole shown picture.
    std::shared_ptr<const LayerPicture> Picture() const { return picture_; }
    const NORMALIZEDRECT& Place() const { return params_.rDest; }

private:
    static HRESULT CheckCommon(const VMRALPHABITMAP& params);
    void Make();

    std::vector<std::uint32_t> pixels_;  // the whole bitmap, B G R A straight alpha
    int width_ = 0;
    int height_ = 0;
    VMRALPHABITMAP params_;  // hdc never kept; rSrc always the cut in use
    std::shared_ptr<const LayerPicture> picture_;
};

}  // namespace vantaro
