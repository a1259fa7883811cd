// Opens a climbing zone when anything enters this object's trigger volume. The physics world
// calls OnTriggerEnter; the scene sets triggerToActivate and a trigger Collider on this object.
#pragma once
#include "engine/object.h"
#include "kit/character.h"
#include "kit/physics.h"

namespace mission {

class EdgeClimbTriggerActivate : public engine::Component, public kit::TriggerReceiver {
 public:
  // The climbing zone's box trigger that an entry enables; never disabled from here.
  engine::Weak<kit::ClimbZone> triggerToActivate;

  // Any collider entering enables triggerToActivate; entering again changes nothing.
  void OnTriggerEnter(kit::Collider& trigger, kit::Collider& other) override;
};

}  // namespace mission
