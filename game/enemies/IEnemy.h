#pragma once
// What the hero needs of every enemy kind (demons and soul enemies implement it).

namespace Enemy {

class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual bool IsAlive() const = 0;
    virtual void Die() = 0;
    virtual void PlayDeathAnimation() = 0;
};

}  // namespace Enemy
