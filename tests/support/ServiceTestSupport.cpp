/*
 * Drives a request service against a scripted local server and compares both ends: the frame the
 * server read and the text the callback left in an Outcome. A reply is scripted before its request
 * is sent, and the frame is read back once the callback has run. The command table serves both
 * directions, giving answer() the type to build and request() the type to decode.
 */
#include "support/ServiceTestSupport.h"

#include <algorithm>

#include <google/protobuf/text_format.h>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Network/CommandTable.h"
#include "Base/App/Network/NetSideLists.h"
#include "System/GameSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace servicetest {

void ServiceTest::SetUp()
{
    NetFixture::SetUp();
    GameSetup::installSeams(); // the side lists reach the item counts and red dots
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/tables"});
    files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
    GameData::getInstance()->reset();
    GameData::getInstance()->preloadData();
    // Installed after the tables load, so their loading lines stay out of m_log, and before
    // initNet(), so lines from connecting are kept. The lambda holds this, so TearDown() clears
    // the sink before the fixture dies.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.push_back(line);
    });
    initNet();
}

void ServiceTest::TearDown()
{
    NetFixture::TearDown();
    NetSideLists::reset();
    engine::setLogSink(nullptr);
    GameData::getInstance()->reset();
}

void ServiceTest::answer(int commandId, const std::string& text, const char* type, peers::SideLists sides)
{
    std::string typeName = type ? type : "";
    if (typeName.empty()) {
        const CommandInfo* row = CommandTable::findFor(commandId, nullptr);
        ASSERT_NE(nullptr, row) << commandId;
        typeName = row->response;
    }
    if (typeName.empty()) {
        server.script(commandId, peers::Answer::successNoData(std::move(sides)));
        return;
    }
    auto message = CommandTable::newMessage(typeName);
    ASSERT_NE(nullptr, message) << typeName;
    // A misspelt field or a missing required one fails the test here. Empty text for a type
    // without required fields still parses and scripts success() with empty data, not
    // successNoData().
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
    std::string data;
    message->SerializePartialToString(&data);
    server.script(commandId, peers::Answer::success(data, std::move(sides)));
}

std::string ServiceTest::request(int index) const
{
    const auto frames = server.frames();
    if (frames.empty()) return "<no frame>";
    // A negative index means the last frame; others must be below the frame count. With 3 frames,
    // -1 reads frame 2.
    const auto& frame = frames[index < 0 ? frames.size() - 1 : static_cast<size_t>(index)];
    if (!frame.envelope.has_messagedata()) return "<none>";
    const CommandInfo* row = CommandTable::findFor(frame.envelope.commandid(), nullptr);
    if (!row || !row->hasRequest()) return "<unexpected body>";
    auto message = CommandTable::newMessage(row->request);
    if (!message->ParsePartialFromString(frame.envelope.messagedata())) return "<bad body>";
    return message->ShortDebugString();
}

int ServiceTest::command(int index) const
{
    const auto frames = server.frames();
    if (frames.empty()) return 0;
    return frames[index < 0 ? frames.size() - 1 : static_cast<size_t>(index)].envelope.commandid();
}

bool ServiceTest::logged(const std::string& line) const
{
    return loggedCount(line) > 0;
}

int ServiceTest::loggedCount(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Whole lines are compared, so a longer line containing the text does not count.
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), line));
}

bool ServiceTest::waitFor(const Outcome& outcome)
{
    return nettest::pumpUntil([&outcome] { return outcome.calls > 0; });
}

void ServiceTest::runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.command, c.reply, c.replyType, c.sides);
        Outcome outcome;
        // Taken per case, so frames of earlier cases don't matter: with 4 before, exactly 5 must
        // be there after the callback.
        const size_t before = server.frameCount();
        c.send(outcome);
        ASSERT_TRUE(waitFor(outcome));
        ASSERT_EQ(before + 1, server.frameCount());
        EXPECT_EQ(c.command, command());
        EXPECT_EQ(c.request, request());
        EXPECT_EQ(c.result, outcome.text);
        EXPECT_EQ(1, outcome.calls);
        EXPECT_TRUE(logged(c.done)) << c.done;
    }
}

} // namespace servicetest
