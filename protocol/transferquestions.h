#pragma once

#include "model/usermessage.h"

// The questions a transfer asks the person at the screen. The interface
// implements it; a command-line run may leave it out (then Cancel stops).
class TransferQuestions
{
public:
    virtual ~TransferQuestions() = default;
    // Cancel was pressed during an upload: true stops it, false goes on.
    // Called on the worker thread; may block until answered.
    virtual bool askCancel(const UserMessage &question) = 0;
};
