#pragma once
// Shared fixture of the plane tests: the model fixture (local game server with
// the bundled answer files, fixed clock, captured log) over the plane tables
// of tests/planes/fixtures/planes, with a fresh plane cache.

#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "model/ModelTestSupport.h"
#include "System/Model/PlanesVarData.h"

namespace planetest {

// A success answer carrying the message written in text format.
template <class M>
peers::Answer reply(const std::string& text) {
    M message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    std::string bytes;
    message.SerializePartialToString(&bytes);
    return peers::Answer::success(bytes);
}

template <class M>
M parse(const std::string& text) {
    M message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message;
}

class PlaneFixture : public modeltest::ModelFixture {
protected:
    std::string fixtureName() const override { return "planes"; }
    void SetUp() override {
        ModelFixture::SetUp();
        cache = PlanesVarData::getInstance();
        cache->reset();
    }
    void TearDown() override {
        cache->reset();
        ModelFixture::TearDown();
    }

    // Runs one request and waits for its completion.
    template <class F>
    void run(F send) {
        bool done = false;
        send([&] { done = true; });
        ASSERT_TRUE(waitFor(done));
    }

    // The request body of the last frame of a command.
    template <class M>
    M lastRequest(int command) {
        M message;
        auto frames = framesOf(command);
        EXPECT_FALSE(frames.empty()) << command;
        if (!frames.empty()) EXPECT_TRUE(message.ParseFromString(frames.back().envelope.messagedata()));
        return message;
    }

    PlanesVarData* cache = nullptr;
};

}  // namespace planetest
