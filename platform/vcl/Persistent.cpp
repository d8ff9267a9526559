/*
 * Copies objects by double dispatch: Assign hands the work to the source's AssignTo, whose base
 * version raises an Exception.
 */
#include "Persistent.h"

#include "Exception.h"

namespace vantaro {

void TPersistent::Assign(const TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    throw Exception("Cannot assign nothing to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    throw Exception("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

}  // namespace vantaro
