// The hand-written part of the "Element" package: the functions that take
// script functions (handlers). Each handler is stored in the state's function
// registry for the life of the state and wrapped in a native callback.

#include "System/Script/ElementManual.h"

#include <string>
#include <vector>

#include <tolua++.h>

extern "C" {
#include <lauxlib.h>
}

#include "Base/Element/LuaCallerElement.h"
#include "System/Screens/DepotSaleConfirm.h"
#include "System/Script/ElementBindings.h"
#include "System/UI/PlaneSelectElement.h"
#include "engine/lua/LuaEngine.h"

namespace {

engine::LuaStack* stack()
{
    return engine::LuaEngine::getInstance()->getLuaStack();
}

// Argument checks in the generated wrappers' manner; the first failure is
// kept for the error message.
struct Check {
    // The checks are chained with && and so stop at the first mismatch, leaving its position and
    // expected type in err. Where a wrapper accepts alternative forms, a later alternative
    // overwrites err, so the message describes the last form tried.
    lua_State* L;
    tolua_Error err{};
    bool self(const char* type) { return tolua_isusertype(L, 1, type, 0, &err) != 0; }
    bool table(const char* type) { return tolua_isusertable(L, 1, type, 0, &err) != 0; }
    bool number(int i) { return tolua_isnumber(L, i, 0, &err) != 0; }
    // Lua's conversions apply: a number passes as text, and a string such as "12" passes as a
    // number.
    bool text(int i) { return tolua_isstring(L, i, 0, &err) != 0; }
    // Holds only if nothing at all was passed at i; an explicit nil counts as an extra argument
    // and fails.
    bool end(int i) { return tolua_isnoobj(L, i, &err) != 0; }
    bool func(int i) { return is(lua_isfunction(L, i), i); }
    bool funcOrNil(int i) { return is(lua_isfunction(L, i) || lua_isnil(L, i), i); }
    // tolua has no check for functions that fills its error record, so this fills it by hand in
    // the same layout for tolua_error to read.
    bool is(bool ok, int i)
    {
        if (!ok) {
            err.index = i;
            err.array = 0;
            err.type = "function";
        }
        return ok;
    }
};

// The "#f" prefix makes tolua_error add the argument's position, its actual type and the expected
// type from c.err. It raises a Lua error and does not come back, so the return only satisfies the
// wrappers' signature.
int fail(lua_State* L, const char* name, Check& c)
{
    std::string msg = std::string("#ferror in function '") + name + "'.";
    tolua_error(L, msg.c_str(), &c.err);
    return 0;
}

template <typename T>
T* selfOf(lua_State* L, const char* name)
{
    // An object that has died still passes the type check but reads null here, so this test is
    // what stops a call on it. The message has no "#" prefix, which is why tolua_error can go
    // without an error record.
    T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self) {
        std::string msg = std::string("invalid 'self' in function '") + name + "'";
        tolua_error(L, msg.c_str(), nullptr);
    }
    return self;
}

// 0 stands for "no handler", also when nothing was passed at i. Each call with a function adds a
// registry entry, so the wrappers call this only after their argument checks have passed.
int refAt(lua_State* L, int i)
{
    return lua_isfunction(L, i) ? stack()->refFunction(i) : 0;
}

// Runs a handler with the values its kind pushed; the stack is put back to
// where it was, as a handler may run while a wrapper is still on the stack.
template <typename Push>
int runHandler(int handler, Push push)
{
    lua_State* L = stack()->getLuaState();
    int top = lua_gettop(L);
    // The push callback returns how many values it put on the stack, and that count tells the
    // stack how many arguments belong to the handler.
    int n = push(stack());
    int result = stack()->executeFunctionByHandler(handler, n);
    lua_settop(L, top);
    return result;
}

std::function<void()> plain(int h)
{
    // An absent handler becomes an empty std::function rather than a callback that does nothing,
    // so the receiver can test whether one was given.
    if (!h) return {};
    return [h] { runHandler(h, [](engine::LuaStack*) { return 0; }); };
}

// setOnRemoveListener(handler or nil, id)
int setOnRemoveListener(lua_State* L)
{
    Check c{L};
    if (!(c.self("BaseElement") && c.funcOrNil(2) && c.number(3) && c.end(4))) return fail(L, "setOnRemoveListener", c);
    auto* self = selfOf<BaseElement>(L, "setOnRemoveListener");
    int h = refAt(L, 2);
    BaseElement::RemoveCallback cb;
    // With nil the callback stays empty and is still passed on with the id, so the call reaches
    // the element in both cases.
    if (h)
        cb = [h](BaseElement* removed) {
            runHandler(h, [removed](engine::LuaStack* s) {
                s->pushObject(removed, "BaseElement");
                return 1;
            });
        };
    self->setOnRemoveListener(cb, static_cast<intptr_t>(tolua_tonumber(L, 3, 0)));
    return 0;
}

// reward([handler])
int reward(lua_State* L)
{
    Check c{L};
    // The first argument is the class table, not an object, so the script's own arguments start at
    // 2. Both reward(handler) and reward() pass, but reward(nil) is refused, because an explicit
    // nil is neither a function nor an absent argument.
    bool ok = c.table("UIElement") && ((c.func(2) && c.end(3)) || c.end(2));
    if (!ok) return fail(L, "reward", c);
    UIElement::reward(plain(refAt(L, 2)));
    return 0;
}

// rewardEx(title, message, handler)
int rewardEx(lua_State* L)
{
    Check c{L};
    if (!(c.table("UIElement") && c.text(2) && c.text(3) && c.func(4) && c.end(5))) return fail(L, "rewardEx", c);
    // The text pointers belong to Lua strings that are still on the stack as arguments, so they
    // stay valid during this call.
    UIElement::rewardEx(tolua_tostring(L, 2, ""), tolua_tostring(L, 3, ""), plain(refAt(L, 4)));
    return 0;
}

// The dialog of a confirmation, typed "BaseElement", then the message.
int pushDialog(lua_State* L, ConfirmDialog* dialog, const std::string& message)
{
    stack()->pushObject(static_cast<BaseElement*>(dialog), "BaseElement");
    lua_pushlstring(L, message.data(), message.size());
    return 2;
}

// confirm / confirmAuto / confirmOne: message, handler, [cancel handler]
bool confirmArgs(Check& c, bool withCancel)
{
    if (!(c.table("UIElement") && c.text(2))) return false;
    if (!withCancel) return (c.func(3) && c.end(4)) || c.end(3);
    return c.func(3) && ((c.func(4) && c.end(5)) || c.end(4));
}

int confirm(lua_State* L)
{
    Check c{L};
    if (!confirmArgs(c, true)) return fail(L, "confirm", c);
    std::string message = tolua_tostring(L, 2, "");
    int ok = refAt(L, 3);
    // Needs no test for 0, since confirmArgs has already insisted on a function at 3. The handler
    // gets the dialog as a "ConfirmDialog", so it can use that class's own methods, while the
    // value returned to the caller is typed as the base class.
    UIElement::ConfirmFunc onOk = [ok](ConfirmDialog* dialog) {
        runHandler(ok, [dialog](engine::LuaStack* s) {
            s->pushObject(dialog, "ConfirmDialog");
            return 1;
        });
    };
    return pushDialog(L, UIElement::confirm(message, onOk, plain(refAt(L, 4))), message);
}

int confirmAuto(lua_State* L)
{
    Check c{L};
    if (!confirmArgs(c, true)) return fail(L, "confirmAuto", c);
    std::string message = tolua_tostring(L, 2, "");
    // Unlike confirm, the OK handler runs without arguments here.
    return pushDialog(L, UIElement::confirmAuto(message, plain(refAt(L, 3)), plain(refAt(L, 4))), message);
}

int confirmOne(lua_State* L)
{
    Check c{L};
    if (!confirmArgs(c, false)) return fail(L, "confirmOne", c);
    std::string message = tolua_tostring(L, 2, "");
    // When the handler was left out, refAt gives 0 and an empty function is passed.
    return pushDialog(L, UIElement::confirmOne(message, plain(refAt(L, 3))), message);
}

// charge(product, text, handler)
int charge(lua_State* L)
{
    Check c{L};
    if (!(c.table("UIElement") && c.text(2) && c.text(3) && c.func(4) && c.end(5))) return fail(L, "charge", c);
    UIElement::charge(tolua_tostring(L, 2, ""), tolua_tostring(L, 3, ""), plain(refAt(L, 4)));
    return 0;
}

// setInfoTipTrigerWidget(widget name, creator handler)
int setInfoTipTrigerWidget(lua_State* L)
{
    Check c{L};
    if (!(c.self("UIElement") && c.text(2) && c.func(3) && c.end(4))) return fail(L, "setInfoTipTrigerWidget", c);
    auto* self = selfOf<UIElement>(L, "setInfoTipTrigerWidget");
    std::string name = tolua_tostring(L, 2, "");
    int h = refAt(L, 3);
    // Does not go through runHandler, which yields only an int: the creator has to return an
    // element. If the stored function cannot be pushed, the result stays null. The stack is
    // restored only after the result has been read from it.
    self->setInfoTipTrigerWidget(name, [h]() -> BaseElement* {
        lua_State* S = stack()->getLuaState();
        int top = lua_gettop(S);
        BaseElement* made = nullptr;
        if (stack()->pushFunctionByHandler(h)) made = LuaCaller::executeFunction<BaseElement*>(0);
        lua_settop(S, top);
        return made;
    });
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

// setClickedListener(handler or nil)
int setClickedListener(lua_State* L)
{
    Check c{L};
    if (!(c.self("UIElement") && c.funcOrNil(2) && c.end(3))) return fail(L, "setClickedListener", c);
    auto* self = selfOf<UIElement>(L, "setClickedListener");
    int h = refAt(L, 2);
    UIElement::TextFunc cb;
    // nil passes an empty function on, in place of a callback with handler 0.
    if (h)
        cb = [h](const std::string& widget) {
            // Capturing the name by reference is fine because runHandler calls the push function
            // before it returns.
            runHandler(h, [&widget](engine::LuaStack* s) {
                s->pushString(widget.c_str());
                return 1;
            });
        };
    self->setClickedListener(cb);
    return 0;
}

// Takes no account of 0, as its one user, postRawReqWithResp, makes the handler mandatory.
std::function<void(const std::string&)> bytesCallback(int h)
{
    return [h](const std::string& reply) {
        runHandler(h, [&reply](engine::LuaStack* s) {
            // The length is passed along so that a reply with zero bytes in it reaches the script
            // whole.
            s->pushString(reply.data(), static_cast<int>(reply.size()));
            return 1;
        });
    };
}

// The request bytes back, up to their first zero byte.
int pushRequestBack(lua_State* L, const std::string& bytes)
{
    lua_pushstring(L, bytes.c_str());
    return 1;
}

// postRawReq and postRawReqWithResp: the form with request bytes is tried
// first, then the one without; `optional` lets the handler be absent.
template <typename MakeCallback, typename Post, typename PostBody>
int postRaw(lua_State* L, const char* name, bool optional, MakeCallback makeCallback, Post post, PostBody postBody)
{
    // True if a handler is at i and nothing follows, or, when the handler is optional, if nothing
    // is at i.
    auto handlerThenEnd = [optional](Check& c, int i) { return (c.func(i) && c.end(i + 1)) || (optional && c.end(i)); };
    Check c{L};
    // What stands at 3 decides the form: (7, "abc", f) has a body, while (7, f) fails the text
    // check and falls through to the second form. A number counts as text, so postRawReq(7, 12)
    // sends the two bytes "12".
    bool withBody = c.self("NetworkManager") && c.number(2) && c.text(3) && handlerThenEnd(c, 4);
    if (!withBody) {
        // Starts again with a clean error record, so that a failure is reported against the form
        // without a body.
        c = Check{L};
        if (!(c.self("NetworkManager") && c.number(2) && handlerThenEnd(c, 3))) return fail(L, name, c);
    }
    auto* self = selfOf<NetworkManager>(L, name);
    int command = static_cast<int>(tolua_tonumber(L, 2, 0));
    if (!withBody) {
        post(self, command, makeCallback(refAt(L, 3)));
        return 0;
    }
    size_t len = 0;
    // Read with its length, because the request may hold zero bytes: a body of "ab", a zero and
    // "cd" is posted as 5 bytes, though the script gets only "ab" back.
    const char* data = lua_tolstring(L, 3, &len);
    std::string bytes(data, len);
    postBody(self, command, bytes, makeCallback(refAt(L, 4)));
    return pushRequestBack(L, bytes);
}

// postRawReq(command, bytes, [handler]) / postRawReq(command, [handler])
int postRawReq(lua_State* L)
{
    using Done = std::function<void()>;
    // plain turns a missing handler into an empty function, which is what lets this one pass true
    // for `optional`.
    return postRaw(
        L, "postRawReq", true, plain, [](NetworkManager* n, int cmd, const Done& cb) { n->postRawReq(cmd, cb); },
        [](NetworkManager* n, int cmd, const std::string& b, const Done& cb) { n->postRawReq(cmd, b, cb); });
}

// postRawReqWithResp(command, bytes, handler) / postRawReqWithResp(command, handler)
int postRawReqWithResp(lua_State* L)
{
    using Done = std::function<void(const std::string&)>;
    return postRaw(
        L, "postRawReqWithResp", false, bytesCallback,
        [](NetworkManager* n, int cmd, const Done& cb) { n->postRawReqWithResp(cmd, cb); },
        [](NetworkManager* n, int cmd, const std::string& b, const Done& cb) { n->postRawReqWithResp(cmd, b, cb); });
}

// getDropShowItems(): the item names of the drop preview, keys 1, 2, 3 ...
int getDropShowItems(lua_State* L)
{
    Check c{L};
    if (!(c.self("StageModel") && c.end(2))) return fail(L, "getDropShowItems", c);
    auto* self = selfOf<StageModel>(L, "getDropShowItems");
    lua_newtable(L);
    int key = 1;
    for (BaseModel* model : *self->getDropShowItems()) {
        auto* item = dynamic_cast<ItemModel*>(model);
        // A model of another class is skipped without using up a key, so the list has no holes:
        // item, other, item gives keys 1 and 2.
        if (!item) continue;
        std::string name = item->getName();
        lua_pushlstring(L, name.data(), name.size());
        // lua_rawseti takes the name off the stack, which leaves the table on top for the next
        // round and for the return.
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

// startParagraph(paragraph id, handler)
int startParagraph(lua_State* L)
{
    Check c{L};
    if (!(c.self("GuideCenter") && c.number(2) && c.func(3) && c.end(4))) return fail(L, "startParagraph", c);
    auto* self = selfOf<GuideCenter>(L, "startParagraph");
    // The id is cut to a whole number, so 2.9 starts paragraph 2.
    self->startParagraph(static_cast<int>(tolua_tonumber(L, 2, 0)), plain(refAt(L, 3)));
    return 0;
}

// DepotSaleConfirm.importAllExp(handler): the offer to pour every engine oil
// into the experience pool; the handler runs once it was answered or declined.
int importAllExp(lua_State* L)
{
    Check c{L};
    if (!(c.table("DepotSaleConfirm") && c.func(2) && c.end(3))) return fail(L, "importAllExp", c);
    DepotSaleConfirm::importAllExp(plain(refAt(L, 2)));
    return 0;
}

// setTextInputListener(handler): called with TextInputEventBegin / TextInputEventEnd
int setTextInputListener(lua_State* L)
{
    Check c{L};
    if (!(c.self("TextInputElement") && c.func(2) && c.end(3))) return fail(L, "setTextInputListener", c);
    auto* self = selfOf<TextInputElement>(L, "setTextInputListener");
    int h = refAt(L, 2);
    self->setTextInputListener([h](TextInputEvent event) {
        runHandler(h, [event](engine::LuaStack* s) {
            // Sent as an int so that scripts can compare it with the package's constants, which
            // take their values from the same native events.
            s->pushInt(static_cast<int>(event));
            return 1;
        });
    });
    return 0;
}

// addSelectedEvent(handler): called with the picked tab's index; true or a
// non-zero number lets the tab switch, false, nil or 0 refuses it.
int addSelectedEvent(lua_State* L)
{
    Check c{L};
    if (!(c.self("TabListElement") && c.func(2) && c.end(3))) return fail(L, "addSelectedEvent", c);
    auto* self = selfOf<TabListElement>(L, "addSelectedEvent");
    int h = refAt(L, 2);
    self->addSelectedEvent([h](int index) {
        // The one wrapper here that uses runHandler's result: the handler's answer comes back as
        // an int, and anything but 0 becomes true for the tab list.
        return runHandler(h, [index](engine::LuaStack* s) {
                   s->pushInt(index);
                   return 1;
               }) != 0;
    });
    return 0;
}

// PlaneSelectElement.showPlaneGetDialog(parent, plane, note, handler): the
// handler runs when the dialog goes; both texts come back.
int showPlaneGetDialog(lua_State* L)
{
    Check c{L};
    // The parent is an ordinary object argument at 2, after the class table, so it is checked
    // directly: Check::self looks only at position 1.
    const bool ok = c.table("PlaneSelectElement") && tolua_isusertype(L, 2, "BaseElement", 0, &c.err) != 0 &&
                    c.text(3) && c.text(4) && c.func(5) && c.end(6);
    if (!ok) return fail(L, "showPlaneGetDialog", c);
    auto* parent = static_cast<BaseElement*>(tolua_tousertype(L, 2, nullptr));
    // Copied, since both texts are used again for the return values after the dialog call.
    const std::string plane = tolua_tostring(L, 3, "");
    const std::string note = tolua_tostring(L, 4, "");
    PlaneSelectElement::showPlaneGetDialog(parent, plane, note, plain(refAt(L, 5)));
    lua_pushlstring(L, plane.data(), plane.size());
    lua_pushlstring(L, note.data(), note.size());
    return 2;
}

struct Fn {
    const char* name;
    lua_CFunction fn;
};
// The class name must match the one the generated package registered, as it is the key under which
// the metatable is looked up.
struct ClassFns {
    const char* cls;
    std::vector<Fn> fns;
};

// In registration order.
const std::vector<ClassFns>& manualFunctions()
{
    // Built on the first call and only read afterwards. A new wrapper needs a row here, or scripts
    // cannot reach it.
    static const std::vector<ClassFns> table = {
        {"BaseElement", {{"setOnRemoveListener", setOnRemoveListener}}},
        {"UIElement",
         {{"reward", reward},
          {"rewardEx", rewardEx},
          {"confirmAuto", confirmAuto},
          {"confirm", confirm},
          {"confirmOne", confirmOne},
          {"charge", charge},
          {"setInfoTipTrigerWidget", setInfoTipTrigerWidget},
          {"setClickedListener", setClickedListener}}},
        {"NetworkManager", {{"postRawReq", postRawReq}, {"postRawReqWithResp", postRawReqWithResp}}},
        {"StageModel", {{"getDropShowItems", getDropShowItems}}},
        {"GuideCenter", {{"startParagraph", startParagraph}}},
        {"DepotSaleConfirm", {{"importAllExp", importAllExp}}},
        {"TextInputElement", {{"setTextInputListener", setTextInputListener}}},
        {"TabListElement", {{"addSelectedEvent", addSelectedEvent}}},
        {"PlaneSelectElement", {{"showPlaneGetDialog", showPlaneGetDialog}}},
    };
    return table;
}

} // namespace

// Has to run after the generated classes are open: a class registered later does not get these
// functions, and nothing reports it.
int registerElementManualFunctions(lua_State* L)
{
    for (const auto& cls : manualFunctions()) {
        luaL_getmetatable(L, cls.cls);
        if (lua_istable(L, -1)) {
            for (const auto& f : cls.fns) {
                lua_pushstring(L, f.name);
                lua_pushcfunction(L, f.fn);
                // With the name and the function on top, the class table is at -3. The raw set
                // writes straight into it, past any __newindex handler, and replaces an entry of
                // the same name.
                lua_rawset(L, -3);
            }
        }
        // Removes the class table, or the nil of an unknown class, so the stack is level for the
        // next round.
        lua_pop(L, 1);
    }
    return 0;
}
