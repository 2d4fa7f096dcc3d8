// Test helpers: fill any generated message through reflection.
#pragma once

#include <google/protobuf/message.h>

#include <string>

#include "support/HexText.h"

namespace prototest {

// Sets every field of the message (recursively, two elements per repeated
// field) to values derived from the field number, so that every required field
// is present and a round trip can be compared.
void fillMessage(google::protobuf::Message* message, int depth = 0);

// Serializes without the required-field check, as the client does.
std::string serialize(const google::protobuf::Message& message);

using testsupport::hex;

} // namespace prototest
