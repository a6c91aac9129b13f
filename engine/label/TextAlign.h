/*
 * Gives the labels their choices for placing text sideways and upright.
 */
#pragma once

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

}  // namespace eng
