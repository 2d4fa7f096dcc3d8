#pragma once
// The callback holders of TVXOperation, shared by its calls and its natives.

#include "System/Operation/JniCall.h"
#include "System/Operation/TVXOperation.h"

extern jnicall::Holder<TVXOperation::LoginCallback> gLoginCallback;
extern jnicall::Holder<TVXOperation::PayCallback> gOnPayCallback;
extern jnicall::Holder<TVXOperation::ExitCallback> gOnExitCallback;
