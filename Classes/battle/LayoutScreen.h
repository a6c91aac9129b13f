#pragma once
// Base of the screens shown over a battle that are built from a layout file: the member and
// selector tables the layout binds to, strict loading, and the full-screen touch swallow.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

class LayoutScreen : public eng::Layer,
                     public eng::MemberBinder,
                     public eng::SelectorResolver,
                     public eng::NodeLoadedListener {
public:
    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node*) override { onLayoutLoaded(); }

    // Registers T under className and reads the layout strictly: null (logged) when the file is
    // missing or a member or selector does not bind.
    template <class T>
    static T* load(const std::string& className, const std::string& file) {
        eng::LoaderRegistry::getInstance()->registerClass<T>(className);
        eng::LayoutReader reader;
        reader.setStrict(true);
        auto* screen = dynamic_cast<T*>(reader.readNodeGraphFromFile(file));
        if (!screen) logLoadFailure(file);
        return screen;
    }

protected:
    // Subclasses declare their tables in init(), before the layout is read.
    void bindMember(const std::string& name, eng::Node** slot) { m_members[name] = slot; }
    void bindControl(const std::string& name, std::function<void(eng::Ref* sender)> fn) {
        m_controls[name] = std::move(fn);
    }
    virtual void onLayoutLoaded() {}
    // Digits in one of the game's digit atlases ("shuzi_03.png", "shuliang_shuzi.png", ...).
    static eng::Node* digits(const std::string& text, const std::string& atlas);
    // Shows and enables a layout button, or hides and disables it.
    static void showButton(eng::Node* button, bool on);
    static void playButtonSound();
    // Loads sheet (a .plist) unless a frame of that name is already known.
    static void ensureFrame(const std::string& frame, const std::string& sheet);
    // A gift picture with a shine strip sweeping across it every few seconds (z-order z in parent).
    static eng::Node* addShiningPicture(eng::Node* parent, const std::string& frame, eng::Vec2 at, int z);
    // Takes every touch at this priority (buttons of the screen sit one below).
    void swallowTouches(int priority);
    bool onTouchBegan(eng::Touch*) override { return true; }

private:
    static void logLoadFailure(const std::string& file);
    std::map<std::string, eng::Node**> m_members;
    std::map<std::string, std::function<void(eng::Ref*)>> m_controls;
};
