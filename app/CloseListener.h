#pragma once
class QCloseEvent;

namespace Zdk {

// Asked before the main window closes normally; told when it closes anyway.
class CloseListener {
public:
    CloseListener() = default;
    CloseListener(const CloseListener&) = delete;
    CloseListener& operator=(const CloseListener&) = delete;
    virtual ~CloseListener() = default;

    virtual bool canClose(QCloseEvent* event) = 0;
    virtual void closeForced(QCloseEvent* event) = 0;
};

} // namespace Zdk
