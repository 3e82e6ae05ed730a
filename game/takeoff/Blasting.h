#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

// On an aircraft: the first crash creates the explosion at the aircraft's pose and removes
// the aircraft. Water blasts every aircraft; scenery and traffic too; the ground only the
// fixed-wing ones (the helicopter may land).
class Blasting : public sky::Component {
    SKY_COMPONENT(Blasting)
  public:
    sky::TemplateRef blastingTemplate;
    bool isCollision = false;

    void onStart() override;
    void onTriggerEnter(const sky::Contact& contact) override;
    void onCollisionEnter(const sky::Contact& contact) override;

  private:
    void explode();
    bool levelOver();  // complete: the aircraft flies on behind the dialog, unharmed

    bool reportedPart_ = false;
};
