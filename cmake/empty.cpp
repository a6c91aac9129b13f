// Keeps the game library non-empty while Classes/ is being filled.
