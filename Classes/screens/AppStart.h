#pragma once
// The first scene of the game, for the renderer entry and the desktop program: the intro comic,
// which leads on to the title and the main menu.
namespace eng {
class Scene;
}

eng::Scene* createAppFirstScene();
