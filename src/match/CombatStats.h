#pragma once
// The four combat values a fighter's character and current weapon come to.
struct CombatStats {
    float movementSpeed = 0;  // units per second at full stick
    float fireRate = 0;       // seconds between two shots
    float range = 0;          // pellet flight distance
    float bbVelocty = 0;      // pellet speed
};
