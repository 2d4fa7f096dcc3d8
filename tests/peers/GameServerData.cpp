// Answer files of the local game server. One file per command, "*.txt":
//
//   # comment
//   command: 10002
//   response: userdata.LoginResponse     (message type of resultData; without
//                                         it the command table's response type)
//   result: 0                            (optional; non-zero is a server error)
//   error: text                          (error text for a non-zero result)
//   item: gold 1200                      (side lists, any number, in order)
//   reddot: mail 1
//   push: hour24_push 1767225600
//   request: times: 1                    (optional; the answer is for requests
//                                         whose body is this text format of the
//                                         command table's request, and only them)
//   ---
//   <the response in protobuf text format>
//
// A command whose table row has no response, and no "response" line, gets a
// reply without resultData.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include "Base/App/Network/CommandTable.h"
#include "GameServer.h"

namespace peers {

namespace {

// Blank-only input gives an empty string. "\r" counts as blank because getline strips only "\n",
// so a file with CRLF line ends reads the same as one with plain ones.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts text only when all of it is one int. "12 x" and "12x" both fail because something is
// left over after the number. `out` is written on success only.
bool parseInt(const std::string& text, int& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    long long v = 0;
    // Reading into a long long lets a value such as 3000000000 be refused here instead of being
    // cut down to an int.
    if (!(in >> v) || v < INT32_MIN || v > INT32_MAX) return false;
    std::string rest;
    if (in >> rest) return false;
    out = static_cast<int>(v);
    return true;
}

// "name value" with the value last.
bool splitNameValue(const std::string& text, std::string& name, int& value)
{
    // Splitting at the last blank lets the name hold blanks itself: "big gold 5" gives "big gold"
    // and 5. A lone word has no blank and is refused.
    size_t sp = text.find_last_of(" \t");
    if (sp == std::string::npos) return false;
    name = trim(text.substr(0, sp));
    return !name.empty() && parseInt(trim(text.substr(sp + 1)), value);
}

// The serialized request of the command table's request type for `text`.
bool requestBody(int commandId, const std::string& text, std::string& body)
{
    // The first row with a request type decides. If the text does not parse as that type, the call
    // fails without trying later rows.
    for (const CommandInfo* row : CommandTable::find(commandId)) {
        if (!row->hasRequest()) continue;
        std::unique_ptr<google::protobuf::Message> msg = CommandTable::newMessage(row->request);
        if (!msg || !google::protobuf::TextFormat::ParseFromString(text, msg.get())) return false;
        // The bytes become part of the lookup key in loadDataDir. The partial variant does not
        // insist on required fields being set.
        msg->SerializePartialToString(&body);
        return true;
    }
    return false;
}

// Reads key lines up to "---", takes the rest as the response text, and resolves message types
// only after the whole file is read. On failure it returns false with the reason in `why`. The
// outputs may then be half filled, so the caller must drop them.
bool loadAnswerFile(const std::string& path, int& commandId, Answer& answer, std::string& request, std::string& why)
{
    std::ifstream in(path);
    if (!in) {
        why = "cannot read " + path;
        return false;
    }
    bool haveCommand = false;
    bool haveRequest = false;
    std::string requestText;
    std::string responseType;
    std::string errorText;
    bool haveError = false;
    std::string body;
    bool inBody = false;
    std::string line;
    int lineNo = 0;
    answer = Answer::successNoData();
    while (std::getline(in, line)) {
        ++lineNo;
        // After "---" lines are kept as they are, "#" lines included, since the protobuf text
        // parser handles its own comments and blanks.
        if (inBody) {
            body += line;
            body += '\n';
            continue;
        }
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t == "---") {
            inBody = true;
            continue;
        }
        // Only the first colon separates, so a value may contain more of them: "request: times: 1"
        // gives the key "request" and the value "times: 1".
        size_t colon = t.find(':');
        if (colon == std::string::npos) {
            why = path + ":" + std::to_string(lineNo) + ": expected 'key: value'";
            return false;
        }
        std::string key = trim(t.substr(0, colon));
        std::string value = trim(t.substr(colon + 1));
        std::string name;
        int number = 0;
        // The value check is part of each condition. A known key with an unusable value, such as
        // "command: abc", therefore falls through to the last branch and is reported with its line
        // number.
        if (key == "command" && parseInt(value, commandId)) {
            haveCommand = true;
        } else if (key == "request") {
            requestText = value;
            haveRequest = true;
        } else if (key == "response" && !value.empty()) {
            responseType = value;
        } else if (key == "result" && parseInt(value, answer.code)) {
        } else if (key == "error") {
            errorText = value;
            haveError = true;
        } else if (key == "item" && splitNameValue(value, name, number)) {
            answer.sides.items.emplace_back(name, number);
        } else if (key == "reddot" && splitNameValue(value, name, number)) {
            // A red dot is a flag, so 0 turns it off and other numbers turn it on.
            answer.sides.redDots.emplace_back(name, number != 0);
        } else if (key == "push" && splitNameValue(value, name, number)) {
            answer.sides.pushes.emplace_back(name, number);
        } else {
            why = path + ":" + std::to_string(lineNo) + ": bad line '" + t + "'";
            return false;
        }
    }
    if (!haveCommand) {
        why = path + ": no command line";
        return false;
    }
    request.clear();
    // This waits until all lines are read because the request type depends on the command id, and
    // the "command" line may come after the "request" line.
    if (haveRequest && !requestBody(commandId, requestText, request)) {
        why = path + ": the request is not valid text format of the command's request";
        return false;
    }
    // An error answer carries the error text as its data, and the response body and type are not
    // looked at. An "error" line with no text still sets hasData.
    if (answer.code != 0) {
        answer.hasData = haveError;
        answer.data = errorText;
        return true;
    }
    if (responseType.empty()) {
        // The command table names the response of the commands the client sends.
        for (const CommandInfo* row : CommandTable::find(commandId)) {
            // Used only when the file has no "response" line; the first row that has a response
            // wins.
            if (row->hasResponse()) {
                responseType = row->response;
                break;
            }
        }
    }
    if (responseType.empty()) {
        return true;
    }
    std::unique_ptr<google::protobuf::Message> msg = CommandTable::newMessage(responseType);
    if (!msg) {
        why = path + ": unknown message type " + responseType;
        return false;
    }
    // An empty body is valid text format too and gives a message with its fields unset, provided
    // the type has no required ones.
    if (!google::protobuf::TextFormat::ParseFromString(body, msg.get())) {
        why = path + ": the response is not valid text format of " + responseType;
        return false;
    }
    answer.hasData = true;
    msg->SerializePartialToString(&answer.data);
    return true;
}

} // namespace

// Parses every file into local maps first and merges them at the end, so one bad file leaves the
// answers already loaded as they were. A later load replaces answers with the same key and keeps
// the others.
bool GameServer::loadDataDir(const std::string& dir, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        if (error) *error = "no answer folder " + dir;
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified. Sorting makes duplicates predictable: if a.txt and b.txt
    // both answer command 10002 without a request, b.txt wins.
    std::sort(files.begin(), files.end());
    std::map<int, Answer> answers;
    std::map<std::pair<int, std::string>, Answer> answersFor;
    for (const auto& file : files) {
        int commandId = 0;
        Answer answer;
        std::string request;
        std::string why;
        if (!loadAnswerFile(file, commandId, answer, request, why)) {
            if (error) *error = why;
            return false;
        }
        if (request.empty())
            answers[commandId] = std::move(answer);
        else
            answersFor[{commandId, request}] = std::move(answer);
    }
    // The lock is taken after the file reading, so code waiting for m_mutex is held up only by the
    // merge.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : answers) {
        m_dataAnswers[entry.first] = std::move(entry.second);
    }
    for (auto& entry : answersFor) {
        m_dataAnswersFor[entry.first] = std::move(entry.second);
    }
    return true;
}

} // namespace peers
