#pragma once
// The editor's side fields for the level's model row: model, limit, score factors and colour
// targets, each typed into a text field. What was typed is taken when the field lets go of the
// keyboard (Enter, a tap elsewhere, any button), as one edit of the model.
#include <functional>
#include <string>
#include <vector>

#include "EditorModel.h"
#include "engine/core/Node.h"
#include "engine/ui/TextField.h"

namespace eng {
class DrawNode;
class TextLabel;
}  // namespace eng

namespace editor {

class SidePanel : public eng::Node, public eng::TextFieldDelegate {
public:
    // take(field, text) applies a typed field and returns why it was refused (empty when taken).
    using Take = std::function<std::string(Field, const std::string&)>;
    static SidePanel* create(Take take);

    // Shows the level's values in every field.
    void show(const EditorModel& model);
    // Opens the field under the point (world coordinates) for typing; false when there is none.
    bool tapAt(eng::Vec2 world);
    // Takes the field being typed in, if any.
    void commit();

    bool onTextFieldAttachWithIME(eng::TextField*) override;
    bool onTextFieldDetachWithIME(eng::TextField* sender) override;

private:
    struct Box {
        Field field;
        eng::Rect area;
        eng::TextField* input = nullptr;
        eng::TextLabel* hint = nullptr;  // what the value means, right of the box
    };
    void build();
    void drawBoxes(const eng::TextField* typing);
    void showTargets(const levels::ModelRow& row);

    Take take_;
    std::vector<Box> boxes_;
    eng::DrawNode* frames_ = nullptr;
    eng::Node* targetIcons_ = nullptr;
};

}  // namespace editor
