/*
 * Sends moving colliders past static ones and checks in the shared trigger log which category and
 * sensor combinations report a contact. A table covers single pairs; two further tests cover a
 * pellet crossing several colliders in a row and a category changed after creation. Both sides of
 * a pair log what they hear, so one contact leaves two lines.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
using PhysicsFilterTest = PhysicsTest;

struct FilterCase {
    const char* name;
    ColliderCategory mover;
    bool moverSensor;
    ColliderCategory target;
    bool targetSensor;
    bool triggers;
};

// One sensor in the pair can be enough, as PelletHitsWall shows, but the categories must match
// too: PelletIgnoresFighterBody has a sensor and expects silence.
const FilterCase kCases[] = {
    {"PelletHitsHitBox", ColliderCategory::Pellet, true, ColliderCategory::HitBox, true, true},
    {"PelletHitsWall", ColliderCategory::Pellet, true, ColliderCategory::Wall, false, true},
    {"PelletIgnoresDangerSensor", ColliderCategory::Pellet, true, ColliderCategory::DangerSensor, true, false},
    {"PelletIgnoresFighterBody", ColliderCategory::Pellet, true, ColliderCategory::Fighter, false, false},
    {"PelletIgnoresPellet", ColliderCategory::Pellet, true, ColliderCategory::Pellet, true, false},
    {"FighterPicksUpDefaultSensor", ColliderCategory::Fighter, false, ColliderCategory::Default, true, true},
    {"FighterIgnoresDangerSensor", ColliderCategory::Fighter, false, ColliderCategory::DangerSensor, true, false},
    {"HitBoxSeesDefaultSensor", ColliderCategory::HitBox, true, ColliderCategory::Default, true, true},
    {"HitBoxIgnoresWall", ColliderCategory::HitBox, true, ColliderCategory::Wall, false, false},
    {"PelletIgnoresWallsOnlyBody", ColliderCategory::Pellet, true, ColliderCategory::WallsOnly, false, false},
    {"WallsOnlyBodyIgnoresDefaultSensor", ColliderCategory::WallsOnly, false, ColliderCategory::Default, true, false},
    {"SolidAgainstSolidIsNoTrigger", ColliderCategory::Fighter, false, ColliderCategory::Wall, false, false},
};
}  // namespace

TEST_F(PhysicsFilterTest, WhichCategoriesTrigger) {
    float y = 0;
    for (const auto& c : kCases) {
        log.clear();
        // Each case on its own lane, far from the others.
        Mover(std::string("M_") + c.name, {0, y}, {10, 0}, 0.2f, c.mover, c.moverSensor);
        Static(std::string("T_") + c.name, {3, y}, ColliderShape::Circle(0.5f), c.target, c.targetSensor);
        // 40 steps of 0.02 s at 10 units/s take an unblocked mover to x=8, well past the target,
        // which spans x=2.5 to 3.5.
        Run(40);
        EXPECT_EQ(log.size(), c.triggers ? 2u : 0u) << c.name;
        y += 5;
    }
}

TEST_F(PhysicsFilterTest, PelletPassesTheDangerSensorThenHitsHitBoxAndWall) {
    auto& detector = Static("Detector", {3, 0}, ColliderShape::Circle(1.0f), ColliderCategory::DangerSensor, true,
                            "BotDangerDetector");
    Static("HitBox", {6, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    Wall("Wall", {9, 0}, {0.5f, 3});
    Mover("Pellet", {0, 0}, {20, 0}, 0.1f, ColliderCategory::Pellet, true);
    Run(40);

    std::vector<std::string> pelletSide;
    for (auto& e : log)
        if (e.rfind("Pellet<", 0) == 0) pelletSide.push_back(e);
    EXPECT_EQ(pelletSide, (std::vector<std::string>{"Pellet<HitBox", "Pellet<Wall"}));
    // Two contacts with two lines each; a contact heard only by the detector would show up here,
    // not in pelletSide.
    EXPECT_EQ(log.size(), 4u);

    // The detector is still there for rays.
    std::vector<RayHit> hits;
    // The ray stops at x=5, short of the hit box that starts at 5.5, and the pellet has long flown
    // past, so the first hit must be the detector.
    world.RayCastAll({0, 0}, {5, 0}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(&hits[0].collider->object(), &detector);
}

TEST_F(PhysicsFilterTest, CategoryChangeRefiltersAtOnce) {
    auto& target = Static("Target", {3, 0}, ColliderShape::Circle(0.5f), ColliderCategory::DangerSensor, true);
    // Left as DangerSensor the target would log nothing, so the two lines expected below show that
    // the new category is in force.
    target.GetBehaviour<Collider>()->SetCategory(ColliderCategory::HitBox);
    Mover("Pellet", {0, 0}, {10, 0}, 0.1f, ColliderCategory::Pellet, true);
    Run(40);
    EXPECT_EQ(log.size(), 2u);
}
