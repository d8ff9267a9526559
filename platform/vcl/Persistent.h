// Objects whose published properties can be streamed in from a form resource and
// copied from one another. Sub-objects of components (a control's Font, a video
// window's colour controls) are persistents reached through their owner's property.
#pragma once

#include "Object.h"

namespace vantaro {

class TPersistent : public TObject {
public:
    // Copies the state of `Source` into this object. The base asks the source to
    // AssignTo this object; when neither knows how, an Exception says which classes
    // were involved.
    virtual void Assign(const TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest) const;
};

}  // namespace vantaro
