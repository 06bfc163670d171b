#pragma once
// What the account needs from the game folders above it, wired by the composition root: the
// managers that read the player document once it has loaded (in their fixed order) and the level
// a profile shows.
class CloudManager;

void ConnectAccountHooks(CloudManager& cloud);
