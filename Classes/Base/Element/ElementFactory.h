#pragma once
// The one place where an element's record class and native class are chosen.
//
// The class registry is fixed: 116 class types, compared exactly, each naming
// the native class it builds (the same name, except "PlayerInfo" builds
// PlayerInfoDialog and "PlaneSelect" builds PlaneSelectElement). The slots are
// filled by one explicit list of registerClass calls run at start-up
// (GameSetup::registerElementClasses, System/ElementClasses.cpp), never by
// static self-registration, which the linker drops from a static library; a
// class type that is not in the table, or whose class has no line in the list,
// builds a plain BaseElement.

#include <string>
#include <vector>

class BaseElement;
class ElementData;
class WatcherData;
class World;

class ElementFactory {
public:
    using Constructor = BaseElement* (*)();

    // A new, empty record of the class kept for the class type (the same as
    // ElementData::newElementData, which the records' own floor calls).
    static ElementData* newElementData(const std::string& classType);

    // The element for the data: the class its "class_type" names (a plain
    // BaseElement when none is registered), given the world (may be none) and
    // initialised from the data. None without data or when `init` fails (the
    // element is destroyed then). The element is autoreleased: the caller adds
    // it to a parent, which keeps it.
    static BaseElement* create(const ElementData* data, World* world);
    // create() with the data of that CName; none, and a log line naming the
    // CName, when it is unknown.
    static BaseElement* createByCName(const std::string& cname, World* world);

    // Fills the constructor slot of a class type of the registry; false (and
    // nothing stored) for a class type the registry does not hold.
    static bool registerClass(const std::string& classType, Constructor ctor);
    // The registered constructor, or null (the caller then builds a BaseElement).
    static Constructor constructorFor(const std::string& classType);
    // The native class a class type builds: "BaseElement" for unknown types.
    static std::string classNameFor(const std::string& classType);
    static bool isRegisteredClassType(const std::string& classType);
    // The registry's class types, in table order.
    static const std::vector<std::string>& classTypes();

    // Look-ups by CName, loading the group on first use; none when unknown.
    static ElementData* getElementDataByCName(const std::string& cname);
    static ElementData* getElementDataByCName(const std::string& name, const std::string& group);
    static WatcherData* getWatcherDataByCName(const std::string& cname);
};
