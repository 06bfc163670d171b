#pragma once
// A bot's warning zone: a sensor tagged "BotDangerDetector" that nothing touches; only the ray
// casts of the bot's danger check find it.
#include "engine/core/Behaviour.h"

class PlayerScript;

class BotDangerDetector : public engine::Behaviour {
public:
    PlayerScript* parentPlayer = nullptr;
};
