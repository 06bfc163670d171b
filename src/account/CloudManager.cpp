/*
 * Builds the account's parts on the shared services and registers the object as the global
 * instance.
 */
#include "account/CloudManager.h"

#include "engine/core/Random.h"

CloudManager* CloudManager::instance = nullptr;

CloudManager::CloudManager(platform::DocumentDatabase* database, platform::AuthService* auth,
                           engine::Preferences* preferences_)
    : AccountServices{database, auth, preferences_},
      document(*this, *this),
      clock(*this),
      signIn(*this, document, clock, *this),
      winnings(*this, document, clock),
      board(*this, document, clock, winnings),
      profiles(*this, document) {
    instance = this;
}

CloudManager::~CloudManager() {
    // A later CloudManager may have taken over instance, so only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void CloudManager::TestAddWinnings() { AddWinnings(engine::Random::Range(10, 1000)); }
