/*
 * Turns Bullet's contact points into enter and exit events by comparing sorted lists of pairs.
 * collectManifolds makes candidates from contact points; update reduces them to one per collider
 * pair, merges them against pairs_ from the last update, then replaces pairs_. That list must stay
 * sorted, since known and touching use binary search on it.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"

namespace sky {

using namespace bullet;

void ContactTracker::collectManifolds(btCollisionDispatcher& dispatcher, std::vector<ContactPair>& out) {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ContactPair p;
            p.trigger = trigger;
            p.distance = pt.getDistance();
            p.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            p.normal = fromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            // The lower serial becomes a, so a pair has one key whichever body Bullet lists first.
            // Swapping the sides must also turn the normal.
            if (c0->serial() > c1->serial()) {
                std::swap(c0, c1);
                p.normal = -p.normal;
            }
            p.a = c0->serial();
            p.b = c1->serial();
            p.ca = c0;
            p.cb = c1;
            out.push_back(p);
        }
    }
}

bool ContactTracker::known(const ContactPair& p) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), p);
}

std::vector<ContactRecord> ContactTracker::update(std::vector<ContactPair> touch,
                                                  const ContactOwners& owners) {
    // Distance breaks ties, so the deepest point comes first in its pair and is the one looked at
    // below.
    std::sort(touch.begin(), touch.end(), [](const ContactPair& x, const ContactPair& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.distance < y.distance;
    });
    std::vector<ContactPair> now;
    for (ContactPair& p : touch) {
        if (!now.empty() && now.back().a == p.a && now.back().b == p.b) continue;  // keep the deepest point
        ContactOwners::Owner oa = owners.ownerOf(p.a), ob = owners.ownerOf(p.b);
        p.ownerA = oa.id;
        p.ownerB = ob.id;
        p.ba = oa.object;
        p.bb = ob.object;
        // A known pair stays at any distance: at 0.01 it is kept, while a new one is refused.
        // known also compares owners, so a pair whose owner changed counts as new.
        if (known(p) || p.distance <= kEnterDistance) now.push_back(p);
    }

    std::vector<ContactRecord> exits, enters;
    size_t i = 0, j = 0;
    // Walks both sorted lists together. If pairs_ holds 1-2 and 1-4 and now holds 1-2 and 1-3,
    // then 1-2 makes no event, 1-3 enters and 1-4 exits if it was a trigger pair.
    while (i < pairs_.size() || j < now.size()) {
        if (j == now.size() || (i < pairs_.size() && pairs_[i] < now[j])) {
            const ContactPair& p = pairs_[i++];
            if (p.trigger && owners.built(p.a) && owners.built(p.b))
                exits.push_back({ContactEvent::TriggerExit, p.ca, p.cb, p.ba, p.bb, p.point, p.normal});
        } else if (i == pairs_.size() || now[j] < pairs_[i]) {
            const ContactPair& p = now[j++];
            enters.push_back({p.trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, p.ca,
                              p.cb, p.ba, p.bb, p.point, p.normal});
        } else {
            ++i;
            ++j;
        }
    }
    pairs_ = std::move(now);
    exits.insert(exits.end(), enters.begin(), enters.end());
    return exits;
}

void ContactTracker::drop(uint64_t serial) {
    // Erasing keeps the order of the rest, so the list needs no new sort.
    std::erase_if(pairs_, [&](const ContactPair& p) { return p.a == serial || p.b == serial; });
}

bool ContactTracker::touching(uint64_t a, uint64_t b) const {
    ContactPair key;
    key.a = std::min(a, b);
    key.b = std::max(a, b);
    // Leaves owners out, unlike known; the list is sorted by a and b first, so the search still
    // holds.
    return std::binary_search(
        pairs_.begin(), pairs_.end(), key,
        [](const ContactPair& x, const ContactPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
}

}  // namespace sky
