#pragma once
// Holds a reference-counted data record for a test and releases it at scope end.

#include <memory>

#include "Base/Data/ConfData.h"

namespace testsupport {

struct RecordReleaser {
    void operator()(ConfData* d) const
    {
        if (d) d->release();
    }
};
template <typename T>
using Held = std::unique_ptr<T, RecordReleaser>;

} // namespace testsupport
