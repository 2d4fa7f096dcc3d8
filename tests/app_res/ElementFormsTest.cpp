// Util::getElementForms: every element an element's scripts can turn it into.
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"

#include <gtest/gtest.h>

namespace {

// The list starts with the element itself and follows the transformTo calls in script order, so
// forms/c comes before forms/b. The script of forms/b leads back to forms/a, which is already
// listed; without that check the walk would go round forever.
TEST(ElementForms, EachFormIsListedOnceAndTheWalkEnds)
{
    GameData* gd = GameData::getInstance();
    rapidjson::Document doc;
    doc.Parse(R"json([
      {"c_name": "forms/a", "watchers": [{"val_name": "m_frames", "actions": [
          {"val": 1, "scripts": ["isDead() ? transformTo(forms/c) & transformTo(forms/b)", "moveBy(1, 0, 0)"]}]}]},
      {"c_name": "forms/b", "watchers": [{"val_name": "m_frames", "actions": [
          {"val": 5, "scripts": ["transformTo(forms/a)"]}]}]},
      {"c_name": "forms/c"},
      {"c_name": "forms/d", "watchers": [{"reference": "nowhere/w"}, {"val_name": "m_frames", "actions": [
          {"val": 1, "scripts": ["transformTo(forms/c)"]}]}]},
      {"c_name": "forms/e", "watchers": [{"val_name": "m_frames", "actions": [
          {"val": 1, "scripts": ["transformTo(forms/unknown)", "transformTo(forms/c)"]}]}]}
    ])json");
    ASSERT_FALSE(doc.HasParseError());
    // getElementForms() takes only a name, so the elements have to be in the shared GameData
    // before the first call.
    gd->addElementGroup("forms", "forms_test", doc);

    std::vector<std::string> forms;
    Util::getElementForms("forms/a", forms);
    EXPECT_EQ(forms, (std::vector<std::string>{"forms/a", "forms/c", "forms/b"}));

    forms.clear();
    // The unresolved reference comes before the watcher that leads to forms/c, so that form is not
    // reached.
    Util::getElementForms("forms/d", forms); // the shared watcher is missing: the walk stops
    EXPECT_EQ(forms, std::vector<std::string>{"forms/d"});

    forms.clear();
    Util::getElementForms("forms/e", forms); // an unknown form is skipped
    EXPECT_EQ(forms, (std::vector<std::string>{"forms/e", "forms/c"}));

    forms.clear();
    // A start that is not in the data is not listed either, unlike a known one.
    Util::getElementForms("forms/none", forms);
    EXPECT_TRUE(forms.empty());
}

} // namespace
