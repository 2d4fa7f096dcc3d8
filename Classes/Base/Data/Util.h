#pragma once
// Util: the helper class every part of the game calls. Static members only.
//
// This header groups the members by area. The text, number, time, scrambling
// and hex helpers are defined in Util.cpp, the file and JSON readers in
// UtilFiles.cpp (both below every floor); the node, sprite, shader and cache
// members in the application shell (Base/App/UtilNode.cpp).
//
// Conventions:
// - Texts are UTF-8 byte strings.
// - Times are signed 32-bit counts of seconds since the Unix epoch. The game
//   clock is the device clock plus a server offset (setTimeOffset); dates and
//   clock times are taken in the device's local time zone.
// - Divisions and remainders truncate towards zero.

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

#include <rapidjson/document.h>

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class Exp;

namespace engine {
class Component;
class GLProgram;
class Layer;
class Node;
class Scene;
class Sprite;
} // namespace engine

// The one Util instance is an engine object (target of the scheduled texture
// clean-up); every member is static.
class Util : public engine::Ref {
public:
    // ---- Text ---------------------------------------------------------------

    // printf-style formatting into a text of any length. An empty or missing
    // format gives an empty text, and so does a formatter error.
    static std::string createString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string createStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    // Clears `pieces` and fills it with the pieces of `text` between
    // occurrences of `separator`; empty pieces are kept ("a,,b" gives "a", "",
    // "b"). Unless keepRaw is set, each piece is trimmed. An empty text gives no
    // piece; an empty separator gives the whole text, always trimmed.
    static std::vector<std::string>& split(const std::string& text, const std::string& separator,
                                           std::vector<std::string>& pieces, bool keepRaw = false);
    static std::vector<std::string> split(const std::string& text, const std::string& separator, bool keepRaw = false);

    // Removes leading and trailing spaces, line feeds, carriage returns and tabs.
    static std::string& trim(std::string& text);

    // The pieces in order with the separator between neighbours.
    static std::string join(const std::vector<std::string>& pieces, const std::string& separator);

    // Replaces occurrences of `search` until none is left, always taking the
    // first one from the start (so occurrences formed by a replacement are
    // replaced as well). An empty search text, or a replacement equal to it,
    // changes nothing. A replacement that contains the search text is applied
    // in a single left-to-right pass instead, which would otherwise never end.
    static void stringReplace(std::string& text, const std::string& search, const std::string& replacement);

    // A path's file name without its directories and its extension: the text
    // after the last "/" up to its last "." (a dot in a directory name is never
    // taken for the extension).
    static std::string getFileBaseName(const std::string& path);

    // Number of UTF-8 characters: the bytes that are not continuation bytes
    // (0x80..0xBF). A null text counts 0.
    static int getCharCount(const char* text);
    // Byte offset at which character n (from 0) starts; the whole byte length
    // when the text has n characters or fewer; 0 for n <= 0.
    static int getCharSize(const std::string& text, int n);

    // ---- Game clock ---------------------------------------------------------

    // The device clock: the one seam through which the game reads the time.
    // Default time(nullptr); nullptr restores the default. Tests set a fixed
    // clock here.
    using DeviceClock = std::time_t (*)();
    static void setDeviceClock(DeviceClock clock);
    static std::time_t getDeviceTime();

    // Device time plus the server offset. Safe from any thread.
    static int getCurrTime();
    // Server time minus device time, set after each login reply; 0 at start.
    static void setTimeOffset(int seconds);
    static int getTimeOffset();

    // ---- Time texts ---------------------------------------------------------

    // "%Y-%m-%d" of the game clock in local time; "" when the game clock is 0.
    static std::string getTodayDateString();
    // Reads "%d-%d-%d/%d:%d:%d" (year, month, day, hour, minute, second) as
    // local standard time (mktime with tm_isdst 0); fields that cannot be read
    // are 0. An empty text, a number past the int range, or a result outside
    // the 32-bit range, gives 0.
    static int timeFromStr(const std::string& text);
    // Chinese remaining-time text until `endTime`: "0秒", "%02d分%02d秒",
    // "%02d小时%02d分" or "%d天%02d小时" by the size of what is left.
    static std::string getRemainTime(int endTime);
    // "%02d:%02d:%02d" of what is left until `endTime`; "00:00:00" when nothing.
    static std::string getRemainTimeHMS(int endTime);
    // "今天HH:MM" when `time` falls on today's date, "明天HH:MM" when it lies 1 s
    // to 23:59:59 ahead, else "mm-dd HH:MM" (all in local time).
    static std::string getRefreshTime(int time);
    // "%02d:%02d:%02d" of s / 3600, (s % 3600) / 60, s % 60.
    static std::string secsToTimeStr(int seconds);
    // "%02d:%02d" of s / 60, s % 60 (minutes are not capped).
    static std::string secsToMinSecsStr(int seconds);

    // ---- Scrambling and hex -------------------------------------------------
    // These keep stored settings and network frames from being readable at a
    // glance; they are not encryption and carry no integrity check.

    // Substitutes each byte in place: lower-case letters, upper-case letters and
    // digits through the fixed tables of SharedConstants, a full stop by the
    // full-stop rule; other bytes stay. The length never changes, and distinct
    // texts always give distinct results.
    static std::string& strEnc(std::string& text);
    // XORs each byte i of the text with byte (i mod |K|) of K = strEnc(key).
    // Applying it twice restores the text; an empty key changes nothing.
    static void xorEncDec(std::string& text, const std::string& key);
    // The same over the first `length` bytes of a buffer; K is the key as it
    // stands, or strEnc(key) when `substitute` is set.
    static void xorEncDec(void* buffer, std::size_t length, const std::string& key, bool substitute);

    // Two lower-case hexadecimal digits per byte.
    static std::string bufToStr(const void* bytes, std::size_t length);
    // Reads pairs of hexadecimal digits: `length` = text length / 2 (an odd last
    // character is dropped); a pair that is not two hexadecimal digits gives 0.
    // The buffer holds `length` bytes followed by a 0 byte.
    static std::unique_ptr<unsigned char[]> bufFromStr(const std::string& text, std::size_t& length);

    // ---- Nodes, sprites and shaders (UtilNode.cpp) --------------------------
    // Every member does nothing for a missing node.

    // Depth first: every child in child order, then a widget's extra render
    // nodes (last to first), then the node's own callbacks and actions.
    static void pauseElement(engine::Node* node);
    static void resumeElement(engine::Node* node);
    // With `withSelf`: the node's own opacity (low 8 bits) when it has one and,
    // for a widget, the cascade on its extra render nodes; always the cascade
    // (with self) on every child.
    static void setOpacityCascade(engine::Node* node, int opacity, bool withSelf);
    // The program on the node, a widget's renderer and extra render nodes, and
    // every child, recursively. A key without program applies none.
    static void setShaderCascade(engine::Node* node, engine::GLProgram* program);
    static void setShaderCascade(engine::Node* node, const std::string& key);
    // "grey_scale_dim" when `dim`, else "grey_scale".
    static void setGrayScaleCascade(engine::Node* node, bool dim);
    // The "grey_scale" program (dim false); the scripts' form.
    static void setGrayScaleCascade(engine::Node* node) { setGrayScaleCascade(node, false); }
    // true: grey; false: back to "ShaderPositionTextureColor".
    static void setGray(engine::Node* node, bool grey);
    // Touch and keypad off on the layer and every descendant reached through layers.
    static void disableInput(engine::Node* layer);
    // The component of that name on the node, else the first one found depth
    // first through the children (in child order); none when nothing has it.
    static engine::Component* getNodeComponent(engine::Node* node, const std::string& name);

    // Resolution policy code (3 fixed height, 4 fixed width; 0 at start).
    static void setResolutionPolicy(int code);
    static float getVFitScale();
    static float getHFitScale();
    // Bit 0: vertical fit under code 4; bit 1: horizontal fit under code 3.
    static void scaleToFitResolution(engine::Node* node, int flags);
    // "a/b/c.png" with "a/b.plist" present: frame "c.png" of that sheet (the
    // sheet is added once until clearCacheResources); otherwise the image file.
    // None when the image or frame is missing.
    static engine::Sprite* createSprite(const std::string& path);
    static engine::Sprite* createResolutionFitImage(const std::string& path, int flags);
    static engine::Scene* getTransitionScene(engine::Scene* scene) { return scene; }
    // Short floating notice: fades in 0.3 s, stays `seconds`, fades out 0.3 s.
    // Position and parent default to the lower middle of the content area and
    // the running scene.
    static void showToast(const std::string& text, float seconds, const engine::Vec2* position = nullptr,
                          engine::Node* parent = nullptr);
    // The notice node (none before the first showToast).
    static engine::Node* getToastNode();

    // ---- Files, JSON and caches (UtilNode.cpp) ------------------------------

    // Search paths: the downloaded-resource directory D, D/lua, D/lua_support,
    // then the packaged "lua" and "lua_support"; the packaged root is searched
    // last. Files in D therefore shadow packaged files of the same name.
    // D is TVXOp_SDK::getResourceDir().
    static void initSearchPaths();
    static void initSearchPaths(const std::string& resourceDir);
    // A file (resolved through the search paths) parsed into `document`;
    // false for a missing name, an unreadable or empty file, a first byte 0,
    // or a parse error (the document then holds the parser's error; for an
    // empty file it is not touched). On failure `error`, when given, receives
    // the reason, naming the file.
    static bool readJson(const char* path, rapidjson::Document& document, std::string* error = nullptr);
    // The same, parsed in place in `text` (which receives the file), for a
    // document read once and dropped: `text` must outlive `document`.
    static bool readJsonInPlace(const char* path, rapidjson::Document& document, std::string& text,
                                std::string* error = nullptr);
    // A text parsed into `document`; true when it parsed without error.
    static bool readJson(const std::string& text, rapidjson::Document& document);
    // The whole file as a text of its exact length; "" when unreadable.
    static std::string getStringFromFile(const std::string& path);
    // Drops loaded resources: armature data, FileCache, the sheet load map,
    // the element and watcher group data, then schedules removeUnusedTextures
    // for the next scheduler pass.
    static void clearCacheResources();
    // The scheduled step: unschedules itself, drops unused sprite frames, then
    // unused textures.
    static void removeUnusedTextures(float dt);
    // Runs "../editorRes/unload_module.lua" through the Lua engine.
    static void unloadLuaModules();
    // The local notice of the push table row `name`, for `time`, under the id
    // name + suffix; nothing when the table has no such row.
    static void postPush(const std::string& name, int time, const std::string& suffix);
    // Appends the CName and, once each, every CName its watchers' scripts can
    // transform it into ("transformTo"). Stops at an unknown CName, at one
    // already listed, and at a shared watcher that cannot be found.
    static void getElementForms(const std::string& cname, std::vector<std::string>& forms);
    // One step of that walk: a parsed "transformTo" call walks its first argument.
    static void parseExp(const Exp& call, const std::string& cname, std::vector<std::string>& forms);

    // Whether the sheet is in the load map.
    static bool isPlistLoaded(const std::string& plist);
    static Util* getInstance();

protected:
    Util() = default;
};
