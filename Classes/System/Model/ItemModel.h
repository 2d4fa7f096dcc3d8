#pragma once
// The view model of one item: its name and display name.

#include <functional>
#include <string>

class ItemModel {
public:
    // Finds the display name of an item's data row; false when it has none.
    using DisplayNameLookup = std::function<bool(const std::string& name, std::string& displayName)>;

    explicit ItemModel(std::string name) : m_name(std::move(name)) {}

    const std::string& getName() const { return m_name; }
    // The data row's display name, or "Unknown Props" without a row.
    std::string getDisplayName() const;

    // Replaces the item-table lookup (tests); an empty lookup restores it.
    static void setDisplayNameLookup(DisplayNameLookup lookup);

private:
    std::string m_name;
};
