/*
 * Enables the linked climbing zone on entry, skipping one gone or already enabled.
 */
#include "mission/edge_climb_trigger_activate.h"

namespace mission {

void EdgeClimbTriggerActivate::OnTriggerEnter(kit::Collider&, kit::Collider&) {
  if (kit::ClimbZone* zone = triggerToActivate.get(); zone && !zone->enabled())
    zone->SetEnabled(true);
}

}  // namespace mission
