#pragma once
// A parent for many sprites of one texture. The renderer already batches consecutive sprites that
// share a texture and blend function, so this node only remembers the texture and its capacity.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 29;
    // A missing picture still gives a node (its texture is the placeholder), so children can be added.
    static SpriteBatchNode* create(const std::string& file, int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    int getCapacity() const { return capacity_; }

private:
    RefPtr<Texture2D> texture_;
    int capacity_ = kDefaultCapacity;
};

}  // namespace eng
