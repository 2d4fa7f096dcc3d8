#pragma once
// Builds widget trees from UI layout files (format: LAYOUT_FORMAT.md).

#include "engine/platform/DataValue.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
namespace ui {

class LayoutReader {
public:
    static LayoutReader* getInstance();

    // A new widget tree (auto-released), or none when the file is missing or
    // malformed (logged with the file's name). The file's layout actions are
    // registered with LayoutActionManager under the file name.
    Widget* widgetFromJsonFile(const std::string& file);
    // The same from text; `file` names it in error lines and for the actions.
    Widget* widgetFromJsonText(const std::string& text, const std::string& file);

    // Design size of the last file read.
    const Size& getFileDesignSize() const { return m_designSize; }

private:
    LayoutReader() = default;
    Widget* build(const DataValue& v, std::string& error, int depth);
    Size m_designSize;
};

} // namespace ui
} // namespace engine
