#pragma once

#include <hdf5.h>

namespace Zdk::hdf5 {

// Closes an HDF5 identifier when it goes out of scope.
class Handle {
public:
    using Closer = herr_t (*)(hid_t);
    Handle(hid_t id, Closer closer)
        : id_(id)
        , closer_(closer)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    hid_t get() const { return id_; }
    void reset(hid_t id)
    {
        close();
        id_ = id;
    }
    bool valid() const { return id_ >= 0; }
    // Closes now; false when closing failed.
    bool close()
    {
        if (id_ < 0)
            return true;
        const herr_t status = closer_(id_);
        id_ = -1;
        return status >= 0;
    }

private:
    hid_t id_;
    Closer closer_;
};

} // namespace Zdk::hdf5
