#pragma once
// The item selection screen: a title, a sideways list of item cards of one type and a close
// button, over the menu. It draws CollectionManager::collectionView and rebuilds its cards when
// the manager says the collection changed; cards are kept between openings and new ones made only
// when a list is longer than any before.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class CollectionManager;
class ItemElement;
namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class ItemCollectionScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 28;  // over the menu, under the upgrade and talents screens

    static ItemCollectionScreen& Build(engine::SceneObject& parent, CollectionManager& manager);
    explicit ItemCollectionScreen(CollectionManager& manager);

    // The shown cards in list order.
    std::vector<ItemElement*> ShownCards() const;

    engine::SceneObject* itemSelectionScreen = nullptr;  // what shows and hides
    engine::SceneObject* itemSelectinGroup = nullptr;    // the cards
    engine::ui::Text* itemSelectionTitleText = nullptr;

private:
    void Redraw();
    CollectionManager* manager_;
    engine::Subscription subscription_;
    engine::Subscription backSubscription_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
