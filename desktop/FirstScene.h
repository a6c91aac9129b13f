#pragma once
// The scene the desktop program starts with. The game plugs its first screen in here; until then a
// demo scene shows what the engine draws.
#include <functional>

#include "Options.h"
#include "engine/core/Scene.h"

using SceneFactory = std::function<eng::Scene*()>;

// Called once, after the window (or the headless director) is ready.
SceneFactory firstSceneFactory(const Options& options);

// A scene of engine primitives only (no asset files): colour layers, shapes, clips and labels.
eng::Scene* createDemoScene();
