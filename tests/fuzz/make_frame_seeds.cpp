// Writes seed inputs for fuzz_game_frame into the folder given: reply frames
// as the game server sends them (success with side lists and a login
// response, a server error, an empty body) and two frames back to back.

#include "Base/App/Network/GameFrame.h"
#include "System/Network/protobuf/LoginMessage.pb.h"
#include "Base/App/Network/Protocol.pb.h"

#include <cstdio>
#include <string>

// Builds replies from the inside out: the result message is serialized into the envelope's message
// data, and GameFrame::encode frames the serialized envelope. One success and one error reply are
// written alone and joined, beside a frame with an empty body. The exit code is 0 when all four
// files are written, 1 when one fails and 2 on a wrong argument count.
static std::string replyFrame(int resultCode, const std::string& resultData, bool sides)
{
    framework::ResultMessage result;
    result.set_resultcode(resultCode);
    result.set_resultdata(resultData);
    if (sides) {
        auto* item = result.add_itemchanged();
        item->set_name("gold");
        item->set_count(120);
        auto* dot = result.add_reddotchanged();
        dot->set_name("mail");
        dot->set_display(true);
        auto* push = result.add_pushchanged();
        push->set_name("tili_full");
        push->set_showtime(1800);
    }
    framework::ProtocolMessage envelope;
    envelope.set_commandid(10002);
    envelope.set_uid(7);
    envelope.set_seqid(3);
    std::string body;
    result.SerializePartialToString(&body);
    envelope.set_messagedata(body);
    std::string bytes;
    envelope.SerializePartialToString(&bytes);
    return GameFrame::encode(bytes);
}

// Replaces an existing file; the folder must already exist, since fopen creates none.
static bool write(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, so a failure here counts as a failed write.
    return std::fclose(f) == 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_frame_seeds DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    userdata::LoginResponse login;
    std::string loginBytes;
    // No field is set, so this gives zero bytes; the partial form skips the required-field check.
    login.SerializePartialToString(&loginBytes);
    const std::string ok = replyFrame(0, loginBytes, true);
    const std::string error = replyFrame(1001, "\xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8", false);
    // The chain stops at the first failure, leaving the later files unwritten.
    bool written = write(dir + "frame-ok", ok) && write(dir + "frame-error", error) &&
                   write(dir + "frame-empty", GameFrame::encode("")) && write(dir + "frame-two", ok + error);
    return written ? 0 : 1;
}
