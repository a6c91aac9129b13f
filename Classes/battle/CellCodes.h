#pragma once
// What a formation's cell value places on the board: 0 nothing, 1..6 a plain bubble of that colour,
// any other value the skill of a special board bubble. The key shows only on key levels; fuel only in
// counter-attack, where bombs, double damage and wrenches turn into plain yellow bubbles.
int placementCode(int cell, bool counterAttack, bool keyLevel);
