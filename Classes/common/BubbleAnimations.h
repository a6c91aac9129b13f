#pragma once
// The one wrapper for skeletal animations (NAME.json + SKIN.txt), one-shot pictures (NAME.png) and
// particle effects (NAME.plist): plays in one of three modes, chains animations and calls back once
// when a one-shot ends. Works headless: durations, completion and callbacks need no renderer.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
class Sprite;
struct Bone;
}  // namespace eng
class ParticleMaker;

class BubbleAnimations : public eng::Node {
public:
    // m_kind
    static constexpr int kParticle = 0, kSkeleton = 1, kPicture = 3;
    // m_mode
    static constexpr int kLoop = 0, kOnceThenEnd = 1, kOnceAndHold = 2;
    static constexpr int kParticleTag = 100010;

    using EndCallback = std::function<void(eng::Node* animation)>;

    static BubbleAnimations* create();
    // create() followed by myInit(kind, name, mode, flip).
    static BubbleAnimations* create(int kind, const std::string& name, int mode, bool flip = false);

    // False (logged) when the resource cannot be loaded; a mode-1 node then ends on its next frame.
    bool myInit(int kind, const std::string& name, const std::string& skin, int mode, bool flip);
    bool myInit(int kind, const std::string& name, int mode, bool flip);
    bool myInitSpell(int kind, const std::string& name, const std::string& skin, int mode, const std::string& firstAni,
                     bool flip);

    // Plays name unless it already plays (and stops any pending switch).
    void changeAni(const std::string& name, bool loop);
    // Switches to name when the current animation completes its cycle.
    void changeAniWhenEnd(const std::string& name, bool loop);
    // first once, then second looping (0.5 s cross-fade); nothing when the names are equal.
    void runTwoAni(const std::string& first, const std::string& second, bool loop);
    // first once, then second looping (0.2 s cross-fade); ignored once the node has ended.
    void runTwoAni2(const std::string& first, const std::string& second, bool loop);
    void runAniAgain();
    void runPause();
    void runReusme();
    void setAniSpeed(float scale);
    void setShowCBF(eng::BlendFunc blend);
    void setShowCBF(uint32_t src, uint32_t dst) { setShowCBF(eng::BlendFunc{src, dst}); }
    // Toggles the skeleton's turn about the vertical axis.
    void changeXuanzhuan();
    // Points the node from `from` towards `to` (degrees, 0 = up, clockwise).
    void setMyRote(eng::Vec2 from, eng::Vec2 to);
    // Duration of the current animation; 0 without one.
    float getSpinTime() const;
    std::string getSpinAni() const;
    eng::Bone* getBone(const std::string& name);

    // Called once when the node ends; target is kept alive until then.
    void setCallBack(eng::Ref* target, EndCallback callback);
    template <class T>
    void setCallBack(T* target, void (T::*selector)(eng::Node*)) {
        setCallBack(target, [target, selector](eng::Node* n) { (target->*selector)(n); });
    }
    template <class T>
    void setCallBack(T* target, void (T::*selector)()) {
        setCallBack(target, [target, selector](eng::Node*) { (target->*selector)(); });
    }
    // Calls the end callback (once), stops checking and leaves the parent.
    void endAll();

    int getKind() const { return m_kind; }
    int getMode() const { return m_mode; }
    const std::string& getName() const { return m_name; }
    bool isEnded() const { return m_ended; }
    bool isFlipped() const { return m_flipped; }
    eng::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    ParticleMaker* getParticle() const { return m_particle; }
    eng::Sprite* getPicture() const { return m_picture; }

    void update(float dt) override;

protected:
    BubbleAnimations() = default;
    ~BubbleAnimations() override;
    bool load(int kind, const std::string& name, const std::string& skin, int mode, const std::string& firstAni, bool flip);
    void startCheck();
    void stopCheck();
    // first once, then second with the given cross-fade (only second when first already plays).
    void playThen(const std::string& first, const std::string& second, float mix, bool loop);

    int m_kind = kSkeleton;
    std::string m_name;
    int m_mode = kLoop;
    eng::SkeletonAnimation* m_skeleton = nullptr;  // child
    ParticleMaker* m_particle = nullptr;           // child while it lives (tag 100010)
    eng::Sprite* m_picture = nullptr;              // child
    bool m_flipped = false;
    std::string m_nextAni;
    bool m_nextLoop = false;
    bool m_hasNext = false;
    eng::Ref* m_callbackTarget = nullptr;  // retained until called
    EndCallback m_callback;
    bool m_checking = false;
    bool m_cycleDone = false;  // the current animation completed a cycle since the check started
    bool m_ended = false;
};
