-- tolua++ extension: engine objects reach the scripts through the object map
-- that follows their life (ElementBindings.h), every other type as tolua++ does.
for _, name in ipairs({ "Ref", "Node", "NodeRGBA", "Armature", "Widget", "ListView", "BaseElement", "World",
    "UIElement", "ConfirmDialog", "RichTextElement", "TextInputElement", "NetworkManager", "ItemsVarData",
    "PlaneModel", "StageModel", "ItemModel" }) do
    _push_functions[name] = "elementScriptPushRef"
end
