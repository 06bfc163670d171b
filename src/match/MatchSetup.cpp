#include "match/MatchSetup.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "match/AmmoScript.h"
#include "match/Autopilot.h"
#include "match/EffectsManager.h"
#include "match/FighterTemplate.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/MatchUi.h"
#include "match/UtilitiesManager.h"
#include "match/VirtualJoystick.h"
#include "progression/DefinitionsManager.h"

using engine::SceneObject;

MatchSetup MatchSetup::Create(SceneObject& parent, const GameContent& content, const engine::SpriteLibrary& sprites,
                              const Options& options) {
    MatchSetup s;
    s.root = &parent.CreateChild("Match");
    SceneObject& world = *s.root;

    SceneObject& gmObj = world.CreateChild("GameManager");
    GameManager& gm = gmObj.AddBehaviour<GameManager>();
    s.gameManager = &gm;
    gm.camera = options.camera;

    gm.mapsHolder = &world.CreateChild("Maps");
    for (const MapData& map : content.maps) {
        MapScript& m = MapScript::Build(*gm.mapsHolder, map, options.withLook);
        m.maxAgents = options.maxAgents;
        m.object().SetActive(false);
    }

    // The autopilot presses the sticks before the bodies read them.
    SceneObject* autopilotObj = options.withAutopilot ? &world.CreateChild("Autopilot") : nullptr;

    gm.cameraToFollow = &world.CreateChild("CameraRig");
    if (options.camera) gm.cameraToFollow->localPosition = {options.camera->position.x, options.camera->position.y, 0};

    gm.playerPool = &world.CreateChild("PlayerPool");
    const engine::Sprite* empty = UtilitiesManager::instance ? UtilitiesManager::instance->emptySprite : nullptr;
    if (DefinitionsManager::instance)
        gm.playerTemplate = FighterTemplate::Make(sprites, DefinitionsManager::instance->characters, empty);

    SceneObject& pellets = world.CreateChild("Pellets");
    gm.inactiveAmmoPool = &pellets.CreateChild("InactiveAmmo");
    gm.activeAmmoPool = &pellets.CreateChild("ActiveAmmo");
    gm.ammoTemplate = AmmoScript::MakeTemplate(&sprites);

    s.effects = &EffectsManager::Create(world, &sprites);

    if (options.withUi) {
        SceneObject& kingMarker = MatchUi::BuildKingMarker(world);
        kingMarker.SetActive(false);
        s.ui = &MatchUi::Build(parent);
        s.ui->hud.kingMarker = &kingMarker;
        s.ui->AssignTo(gm);
    } else {
        // Sticks without a picture: the autopilot (or a test) presses them.
        SceneObject& sticks = world.CreateChild("Sticks");
        gm.hud.movementStick = &sticks.CreateChild("MovementStick").AddBehaviour<VirtualJoystick>();
        gm.hud.aimStick = &sticks.CreateChild("AimStick").AddBehaviour<VirtualJoystick>();
    }

    if (autopilotObj) {
        s.autopilot = &autopilotObj->AddBehaviour<Autopilot>();
        s.autopilot->game = &gm;
        s.autopilot->movementStick = gm.hud.movementStick;
        s.autopilot->aimStick = gm.hud.aimStick;
    }
    return s;
}
