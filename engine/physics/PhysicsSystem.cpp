/*
 * Mirrors the scene's rigidbodies and colliders into a physics simulation and carries the results
 * back. Transform watches file changes as they happen, colliders on dirty_ and bodies on touched_.
 * A sync then creates or drops backend bodies, sends fields that differ from the last known copy,
 * and re-reads the dirty colliders, in that order because a collider can only join a body that is
 * live. A fixed step syncs, simulates, reads back and then sends messages, while a raycast makes a
 * lighter sync without stepping. Flags on the components mirror their place in the lists, so flag
 * and list have to change together.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// User data of bodies and shapes: the weak handle of the component behind them.
uint64_t Pack(const EngineObject* o) {
    // The generation fills the high 32 bits and the index the low 32: generation 2 with index 5
    // packs to 0x0000000200000005. The widening comes before the shift, because shifting a 32-bit
    // value by 32 is undefined. Unpack splits the value the same way.
    HandleId h = o->handle();
    return (uint64_t{h.generation} << 32) | h.index;
}

// Gives null both when the handle resolves to nothing and when it names a component of another
// type, since dynamic_cast passes null through. Callers have to test the result.
template <class T>
T* Unpack(uint64_t value) {
    EngineObject* o =
        HandleTable::Resolve({static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)});
    return dynamic_cast<T*>(o);
}

// A field added to ShapeDesc has to be compared here too; otherwise PushCollider would take a
// change of that field alone for no change and not send it.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.height == b.height && a.axis == b.axis && a.mesh == b.mesh && a.localPose == b.localPose &&
           a.isTrigger == b.isTrigger && a.enabled == b.enabled && a.layer == b.layer &&
           a.userData == b.userData;
}

Pose WorldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

// Where a collider's centre sits in the frame of `frame` (its body's transform, or its own), with the scale
// its sizes take on. Built from the local poses in between, so it comes out the same every time nothing
// moved.
struct Placement {
    Pose pose;
    Vec3 scale;
};

// Example: centre (1,0,0) on a child at local (0,2,0), unrotated, with scale 2, under a frame of
// scale 3. The loop gives p = (2,2,0) and s = 2; the frame's scale then makes the centre (6,6,0)
// and the size scale 6.
Placement PlaceIn(const Collider& collider, const Transform& frame) {
    Vec3 p = collider.center;
    Quat q = Quat::Identity();
    Vec3 s = Vec3::One();
    // Climbs from the collider up to, but not including, the frame. When the frame is the
    // collider's own transform the loop does not run, and the centre is only scaled.
    for (const Transform* t = &collider.transform(); t && t != &frame; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * Vec3::Scale(t->localScale(), p);
        q = t->localRotation() * q;
        s = Vec3::Scale(t->localScale(), s);
    }
    // The frame's own scale is worked in last, because the pose sent for a body (WorldPose) holds
    // only position and rotation.
    Vec3 frameScale = frame.lossyScale();
    return {{Vec3::Scale(frameScale, p), q.Normalized()}, Vec3::Scale(frameScale, s)};
}

// One side of a contact: the object of its body and the collider that touched.
struct Side {
    Ref<Object> object; // the body's object (a static collider's own object)
    Rigidbody* rigidbody = nullptr;
    Collider* collider = nullptr;
    Ref<Object> colliderObject; // the collider's object when it is not the body's
};

// A body's user data names a Rigidbody, or the Collider itself for a static body (see
// SyncActivation and Attach), so both are tried. If neither resolves, the object stays empty and
// the callers drop the event.
Side SideOf(uint64_t bodyUser, uint64_t shapeUser) {
    Side side;
    EngineObject* owner = Unpack<EngineObject>(bodyUser);
    side.rigidbody = dynamic_cast<Rigidbody*>(owner);
    side.collider = Unpack<Collider>(shapeUser);
    if (side.rigidbody) {
        side.object = &side.rigidbody->gameObject();
    } else if (auto* staticCollider = dynamic_cast<Collider*>(owner)) {
        side.object = &staticCollider->gameObject();
    }
    // Filled only when the two objects differ, so an object holding both the body and the collider
    // gets each message once.
    if (side.collider && side.object && &side.collider->gameObject() != side.object.Get()) {
        side.colliderObject = &side.collider->gameObject();
    }
    return side;
}

void Send(const Side& to, const char* message, const Variant& arg) {
    if (Object* o = to.object.Get()) {
        o->SendMessage(message, arg, false);
    }
    if (Object* o = to.colliderObject.Get()) {
        o->SendMessage(message, arg, false);
    }
}

} // namespace

PhysicsSystem::PhysicsSystem(World&) {}

// Skips a Rigidbody without a live backend body and goes on climbing, so a collider under an
// inactive body may join one higher up or become static. SyncActivation re-files such colliders
// when the nearer body comes alive.
Rigidbody* PhysicsSystem::FindOwner(const Collider& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->body_) {
            return body;
        }
    }
    return nullptr;
}

// Components may outlive the system, so their pointers to it and their list flags are reset. A
// flag left set would keep a component off the lists of a system it joined later.
PhysicsSystem::~PhysicsSystem() {
    for (Rigidbody* b : bodies_) {
        b->system_ = nullptr;
        b->body_ = {};
        b->colliders_.clear();
        b->settling_ = false;
        b->touched_ = false;
    }
    for (ColliderSlot& slot : colliders_) {
        slot.collider->system_ = nullptr;
        slot.collider->owner_ = nullptr;
        slot.collider->dirty_ = false;
    }
    for (const auto& watch : watches_) {
        watch->transform->SetWatcher(nullptr);
    }
}

void PhysicsSystem::Watch::OnObjectChanged(Transform&) {
    system->Changed(*this);
}

void PhysicsSystem::Changed(const Watch& watch) {
    // PullBodies moves transforms itself; without this return its writes would be filed as changes
    // made by code and sent back to the simulation.
    if (pulling_) {
        return;
    }
    for (Collider* collider : watch.colliders) {
        MarkDirty(*collider);
    }
    for (Rigidbody* body : watch.bodies) {
        // The version tells a move from a mere switch on or off. An earlier move not yet sent
        // stays noted, and the body is touched in both cases so that its activation is checked.
        body->moved_ = body->moved_ || watch.transform->worldVersion() != body->seenVersion_;
        Touch(*body);
    }
}

// Lists only components whose system_ is already this system, so AddRigidbody and AddCollider set
// that field before calling.
void PhysicsSystem::Enlist(Transform& transform) {
    auto* watch = dynamic_cast<Watch*>(transform.watcher());
    if (!watch || watch->system != this) {
        watch = watches_.emplace_back(std::make_unique<Watch>()).get();
        watch->system = this;
        watch->transform = &transform;
        watch->index = watches_.size() - 1;
        transform.SetWatcher(watch);
    }
    watch->colliders.clear();
    watch->bodies.clear();
    static const TypeInfo& colliderType = Collider::StaticType();
    static const TypeInfo& bodyType = Rigidbody::StaticType();
    for (const auto& component : transform.gameObject().components()) {
        const TypeInfo& type = component->GetType();
        if (type.IsA(&colliderType)) {
            if (auto* collider = static_cast<Collider*>(component.get()); collider->system_ == this) {
                watch->colliders.push_back(collider);
            }
        } else if (type.IsA(&bodyType)) {
            if (auto* body = static_cast<Rigidbody*>(component.get()); body->system_ == this) {
                watch->bodies.push_back(body);
            }
        }
    }
}

void PhysicsSystem::Delist(Transform& transform, const Component* leaving) {
    auto* watch = dynamic_cast<Watch*>(transform.watcher());
    if (!watch || watch->system != this) {
        return;
    }
    std::erase(watch->colliders, leaving);
    std::erase(watch->bodies, leaving);
    if (!watch->colliders.empty() || !watch->bodies.empty()) {
        return;
    }
    // The transform lets go of the watch before the watch is freed below.
    transform.SetWatcher(nullptr);
    size_t index = watch->index;
    // Fills the gap with the last watch: with five watches and index 1, the one at 4 moves to 1
    // and notes its new index. Only the owning pointer moves, so the other transform's pointer to
    // its watch stays valid.
    if (index + 1 != watches_.size()) {
        watches_[index] = std::move(watches_.back());
        watches_[index]->index = index;
    }
    watches_.pop_back();
}

// moving_ is kept sorted by order_, so the read-back order does not depend on when bodies woke.
// The search also finds a body already listed, which is then not added twice.
void PhysicsSystem::Wake(Rigidbody& b) {
    b.resting_ = false;
    auto at = std::lower_bound(moving_.begin(), moving_.end(), b.order_,
                               [](const Rigidbody* r, uint64_t order) { return r->order_ < order; });
    if (at == moving_.end() || *at != &b) {
        moving_.insert(at, &b);
    }
}

void PhysicsSystem::Rest(Rigidbody& b) {
    // Has to be set before Settle, which ignores bodies that are not resting.
    b.resting_ = true;
    if (auto it = std::find(moving_.begin(), moving_.end(), &b); it != moving_.end()) {
        moving_.erase(it);
    }
    Settle(b);
}

// A moving body is read back after every step anyway, so only a resting one is listed; the flag
// keeps it from being listed twice.
void PhysicsSystem::Settle(Rigidbody& b) {
    if (b.resting_ && !b.settling_) {
        b.settling_ = true;
        settling_.push_back(&b);
    }
}

void PhysicsSystem::CenterChanged(Rigidbody& b) {
    b.centerRead_ = false;
    Settle(b);
}

void PhysicsSystem::Touch(Rigidbody& b) {
    if (!b.touched_) {
        b.touched_ = true;
        touched_.push_back(&b);
    }
}

void PhysicsSystem::Untouch(Rigidbody& b) {
    if (b.touched_) {
        touched_.erase(std::find(touched_.begin(), touched_.end(), &b));
        b.touched_ = false;
    }
}

void PhysicsSystem::MarkDirty(Collider& collider) {
    if (!collider.dirty_) {
        collider.dirty_ = true;
        dirty_.push_back(&collider);
    }
}

// system_ is needed by Enlist and order_ by Wake, which SyncActivation may call, so both are set
// first. The counter only grows, which keeps bodies_ in order_ order too.
void PhysicsSystem::AddRigidbody(Rigidbody* body) {
    body->system_ = this;
    body->order_ = ++registered_;
    bodies_.push_back(body);
    Enlist(body->transform());
    SyncActivation(*body);
}

void PhysicsSystem::RemoveRigidbody(Rigidbody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) {
        return;
    }
    // The lists hold raw pointers, so the body has to leave moving_, settling_ and touched_ before
    // it is forgotten.
    ReleaseBody(*body);
    Untouch(*body);
    bodies_.erase(it);
    body->system_ = nullptr;
    Delist(body->transform(), body);
}

// Sends nothing to the simulation yet: the new slot is not placed, so the next sync looks for its
// body and adds the shape.
void PhysicsSystem::AddCollider(Collider* collider) {
    collider->system_ = this;
    collider->slot_ = static_cast<uint32_t>(colliders_.size());
    ColliderSlot& slot = colliders_.emplace_back();
    slot.collider = collider;
    slot.transform = &collider->transform();
    Enlist(*slot.transform);
    MarkDirty(*collider);
}

void PhysicsSystem::RemoveCollider(Collider* collider) {
    if (collider->system_ != this) {
        return;
    }
    uint32_t index = collider->slot_;
    Detach(colliders_[index]);
    // The last slot fills the gap, and its collider must learn the new index because SlotOf relies
    // on it: removing slot 3 of 10 moves slot 9 to 3 and sets that collider's slot_ to 3.
    if (index + 1 != colliders_.size()) {
        colliders_[index] = std::move(colliders_.back());
        colliders_[index].collider->slot_ = index;
    }
    colliders_.pop_back();
    collider->system_ = nullptr;
    if (collider->dirty_) {
        dirty_.erase(std::find(dirty_.begin(), dirty_.end(), collider));
        collider->dirty_ = false;
    }
    // The object stays watched while its body or another of its colliders is registered.
    Delist(collider->transform(), collider);
}

void PhysicsSystem::ReleaseBody(Rigidbody& b) {
    if (!b.body_) {
        return;
    }
    // PullBodies asks the server about each body in moving_, so the body leaves the list before
    // its backend is destroyed.
    if (auto it = std::find(moving_.begin(), moving_.end(), &b); it != moving_.end()) {
        moving_.erase(it);
    }
    if (b.settling_) {
        settling_.erase(std::find(settling_.begin(), settling_.end(), &b));
        b.settling_ = false;
    }
    // Shape ids are just dropped here, since the whole backend body is destroyed below. Clearing
    // placed makes the next sync look for another owner, or make the collider static.
    for (Collider* c : b.colliders_) {
        ColliderSlot& slot = SlotOf(*c);
        c->owner_ = nullptr;
        slot.shape = {};
        slot.placed = false;
        MarkDirty(*c);
    }
    b.colliders_.clear();
    server_.DestroyBody(b.body_);
    b.body_ = {};
}

namespace {

// A mass from a data file or from code that the simulation cannot carry (not above 0, non-finite or beyond
// kMaxBodyMass) is refused with one error line naming the object, and the body weighs 1 kg.
void RefuseAbsurdMass(Rigidbody& b) {
    // Tests for the good range rather than the bad one: NaN fails every comparison, so it falls
    // through to the refusal along with 0 and negative masses.
    if (b.mass > 0 && b.mass <= kMaxBodyMass) {
        return;
    }
    // to_chars writes no terminating zero, so its end pointer closes the string. It gives the
    // shortest text that reads back as the same float, such as 0.1.
    auto shortest = [](float v) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    Log::Error("Rigidbody on \"" + b.name() + "\": mass " + shortest(b.mass) +
               " kg must be above 0 and at most " + shortest(kMaxBodyMass) + " kg; using 1 kg");
    b.mass = 1;
}

} // namespace

// Does nothing when the backend already matches the object's active state, so it can be called on
// every touch. The component keeps its velocities while it has no body, and they are sent again
// when one is created.
void PhysicsSystem::SyncActivation(Rigidbody& b) {
    bool live = b.gameObject().activeInHierarchy();
    if (live == static_cast<bool>(b.body_)) {
        return;
    }
    if (!live) {
        ReleaseBody(b);
        return;
    }
    RefuseAbsurdMass(b);
    BodyDesc d;
    d.type = b.isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.pose = WorldPose(b.transform());
    d.mass = b.mass;
    d.linearDrag = b.drag;
    d.angularDrag = b.angularDrag;
    d.useGravity = b.useGravity;
    d.userData = Pack(&b);
    b.body_ = server_.CreateBody(d);
    server_.SetVelocity(b.body_, b.velocity);
    server_.SetAngularVelocity(b.body_, b.angularVelocity);
    // A centre given before the body existed (by a data file, say) counts as set by code.
    b.explicitCenter_ = b.explicitCenter_ || b.centerOfMass != Vec3();
    if (b.explicitCenter_) {
        server_.SetCenterOfMass(b.body_, b.centerOfMass);
    }
    // Filled by position, so the order must match the fields of Synced. It records exactly what
    // was just sent, so PushBody finds no difference until code changes a field.
    b.synced_ = {b.mass,        b.drag,     b.angularDrag,     b.useGravity,
                 b.isKinematic, b.velocity, b.angularVelocity, b.centerOfMass};
    b.seenVersion_ = b.transform().worldVersion();
    b.moved_ = false;
    b.centerRead_ = false;
    if (b.isKinematic) {
        Rest(b);
    } else {
        Wake(b);
    }
    // Colliders below that were static, or on a body further down the tree, may belong to this one now.
    std::vector<Collider*> below;
    b.gameObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        // Colliders not placed are already on the dirty list. Of the placed ones, only those whose
        // nearest live body is now a different one are taken out and read again.
        if (c->system_ == this && SlotOf(*c).placed && FindOwner(*c) != c->owner_) {
            Detach(SlotOf(*c));
            MarkDirty(*c);
        }
    }
}

// Needs a live backend body. Each field is compared with synced_, which PullBodies also updates,
// so values the simulation wrote are not mistaken for changes by code.
void PhysicsSystem::PushBody(Rigidbody& b) {
    Rigidbody::Synced& s = b.synced_;
    if (b.isKinematic != s.isKinematic) {
        server_.SetBodyType(b.body_, b.isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
        s.isKinematic = b.isKinematic;
        if (b.isKinematic) {
            Rest(b);
        } else {
            Wake(b);
        }
        CenterChanged(b);
    }
    if (b.mass != s.mass) {
        // Runs before the mass is stored in synced_: a NaN kept there would differ from itself and
        // be logged and sent again on every sync.
        RefuseAbsurdMass(b);
        server_.SetMass(b.body_, b.mass);
        s.mass = b.mass;
    }
    if (b.drag != s.drag) {
        server_.SetLinearDrag(b.body_, b.drag);
        s.drag = b.drag;
    }
    if (b.angularDrag != s.angularDrag) {
        server_.SetAngularDrag(b.body_, b.angularDrag);
        s.angularDrag = b.angularDrag;
    }
    if (b.useGravity != s.useGravity) {
        server_.SetUseGravity(b.body_, b.useGravity);
        s.useGravity = b.useGravity;
    }
    if (b.centerOfMass != s.centerOfMass) {
        server_.SetCenterOfMass(b.body_, b.centerOfMass);
        // From here on PullBodies leaves centerOfMass alone instead of overwriting it with the
        // centre the simulation holds.
        b.explicitCenter_ = true;
        s.centerOfMass = b.centerOfMass;
    }
    if (b.velocity != s.velocity) {
        server_.SetVelocity(b.body_, b.velocity);
        s.velocity = b.velocity;
        Settle(b);
    }
    if (b.angularVelocity != s.angularVelocity) {
        server_.SetAngularVelocity(b.body_, b.angularVelocity);
        s.angularVelocity = b.angularVelocity;
        Settle(b);
    }
    if (b.moved_) {
        b.moved_ = false;
        uint64_t version = b.transform().worldVersion();
        if (version != b.seenVersion_) {
            server_.SetPose(b.body_, WorldPose(b.transform()));
            b.seenVersion_ = version;
            // A kinematic body starts out resting. Once code moves it, it is read back after every
            // step until it is rested again or its backend body is released.
            if (b.resting_) {
                Wake(b);
            }
        }
    }
}

// Removing a shape from a shared body may shift that body's centre, so the centre is marked for
// reading again. A static collider's body is its own and is destroyed whole.
void PhysicsSystem::Detach(ColliderSlot& slot) {
    Collider& c = *slot.collider;
    if (c.owner_) {
        if (slot.shape) {
            server_.RemoveShape(slot.shape);
            CenterChanged(*c.owner_);
        }
        auto& list = c.owner_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        c.owner_ = nullptr;
    } else if (slot.staticBody) {
        server_.DestroyBody(slot.staticBody);
    }
    slot.shape = {};
    slot.staticBody = {};
    slot.placed = false;
}

void PhysicsSystem::Attach(ColliderSlot& slot) {
    Collider& c = *slot.collider;
    Rigidbody* owner = FindOwner(c);
    // Already filed with the right body: the shape keeps its id, and PushCollider handles a plain
    // move or resize.
    if (slot.placed && owner == c.owner_) {
        return;
    }
    Detach(slot);
    c.owner_ = owner;
    BodyId body;
    if (owner) {
        body = owner->body_;
        owner->colliders_.push_back(&c);
        CenterChanged(*owner);
    } else {
        BodyDesc d;
        d.type = BodyType::Static;
        d.pose = WorldPose(*slot.transform);
        d.userData = Pack(&c);
        slot.staticBody = server_.CreateBody(d);
        slot.staticPose = d.pose;
        body = slot.staticBody;
    }
    // A static body stands at the collider's own transform, so that transform is the frame;
    // otherwise the placement is relative to the owner.
    Placement place = PlaceIn(c, owner ? owner->transform() : *slot.transform);
    slot.scale = place.scale;
    ShapeDesc& d = scratch_;
    // scratch_ is shared by all colliders and still holds the previous description, so it starts
    // again from the defaults.
    d = ShapeDesc();
    c.DescribeGeometry(place.scale, d);
    d.localPose = place.pose;
    d.isTrigger = c.isTrigger;
    d.layer = c.gameObject().layer();
    d.userData = Pack(&c);
    slot.shape = server_.AddShape(body, d);
    Remember(slot, d);
    slot.seenVersion = slot.transform->worldVersion();
    // Set even when the shape was refused, so the collider waits for a change instead of being
    // filed anew each time it is read.
    slot.placed = true;
}

const ShapeDesc& PhysicsSystem::Sent(const ColliderSlot& slot) const {
    static const ShapeDesc kNone;
    // The kept copy comes first. Comparing with the simulation's altered or absent version would
    // show a difference on every read and send the same description again.
    if (slot.unheld) {
        return *slot.unheld;
    }
    return slot.shape ? server_.GetShapeDesc(slot.shape) : kNone;
}

void PhysicsSystem::Remember(ColliderSlot& slot, const ShapeDesc& sent) {
    if (slot.shape && SameShape(server_.GetShapeDesc(slot.shape), sent)) {
        slot.unheld.reset();
    } else if (slot.unheld) {
        *slot.unheld = sent;
    } else {
        slot.unheld = std::make_unique<ShapeDesc>(sent);
    }
}

void PhysicsSystem::PushCollider(ColliderSlot& slot) {
    Collider& c = *slot.collider;
    ShapeDesc& d = scratch_;
    // Starts from what was last sent, so the local pose and user data carry over when the
    // transform has not changed. Right after Attach the comparison below normally finds nothing
    // new to send.
    d = Sent(slot);
    uint64_t version = slot.transform->worldVersion();
    if (version != slot.seenVersion) {
        slot.seenVersion = version;
        // Only a static collider has a body of its own to move. One with an owner moves along with
        // it; if its place in the owner's frame comes out the same, nothing is sent for it.
        if (!c.owner_) {
            Pose pose = WorldPose(*slot.transform);
            if (pose != slot.staticPose) {
                server_.SetPose(slot.staticBody, pose);
                slot.staticPose = pose;
            }
        }
        Placement place = PlaceIn(c, c.owner_ ? c.owner_->transform() : *slot.transform);
        slot.scale = place.scale;
        d.localPose = place.pose;
    }
    c.DescribeGeometry(slot.scale, d);
    d.isTrigger = c.isTrigger;
    d.layer = c.gameObject().layer();
    if (SameShape(d, Sent(slot))) {
        return;
    }
    if (slot.shape) {
        server_.UpdateShape(slot.shape, d);
    } else {
        // A shape refused earlier has no id to update, so adding it is tried again now that its
        // description has changed.
        slot.shape = server_.AddShape(c.owner_ ? c.owner_->body_ : slot.staticBody, d);
    }
    if (c.owner_) {
        CenterChanged(*c.owner_);
    }
    Remember(slot, d);
}

void PhysicsSystem::SyncBody(Rigidbody& b) {
    // Only a body on the touched list can have turned on or off: its object tells the system.
    if (b.touched_) {
        b.touched_ = false;
        // Comes before PushBody, which needs the backend body this may create or drop.
        SyncActivation(b);
    }
    if (b.body_) {
        PushBody(b);
    }
}

void PhysicsSystem::Sync() {
    // One pass: a city's many still bodies are each visited once per sync.
    for (Rigidbody* b : bodies_) {
        SyncBody(*b);
    }
    touched_.clear();
    // Runs after the bodies: FindOwner sees only live ones, and activating or releasing a body
    // puts colliders on the dirty list that this call reads.
    SyncColliders();
}

void PhysicsSystem::SyncForQuery() {
    // In the order of a full sync, so the simulation is told the same things in the same order.
    std::sort(touched_.begin(), touched_.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->order_ < b->order_; });
    for (Rigidbody* b : touched_) {
        SyncBody(*b);
    }
    touched_.clear();
    SyncColliders();
}

void PhysicsSystem::SyncColliders() {
    // The swap leaves dirty_ empty, so a collider marked during the loop goes to the next sync
    // instead of growing the list being walked. Both vectors keep their storage.
    reading_.swap(dirty_);
    readLastSync_ = static_cast<int>(reading_.size());
    for (Collider* c : reading_) {
        c->dirty_ = false;
        ColliderSlot& slot = SlotOf(*c);
        // A changed version may mean a new parent and so a new owner. A collider that was only
        // refreshed skips the climb through its parents.
        if (!slot.placed || slot.transform->worldVersion() != slot.seenVersion) {
            Attach(slot);
        }
        PushCollider(slot);
    }
    reading_.clear();
}

void PhysicsSystem::PullBodies() {
    pulling_ = true;
    for (Rigidbody* b : moving_) {
        Rigidbody::Synced& s = b->synced_;
        // The scene decides where a kinematic body is, so only dynamic bodies have their pose
        // written back; velocity is read for both.
        if (!b->isKinematic) {
            Pose pose = server_.GetPose(b->body_);
            b->transform().SetPositionAndRotation(pose.position, pose.rotation);
            // Taken after the write, so the system's own move is not seen as a move by code at the
            // next sync.
            b->seenVersion_ = b->transform().worldVersion();
            // The colliders moved with their body, not by code: nothing to tell the simulation.
            for (Collider* c : b->colliders_) {
                ColliderSlot& slot = SlotOf(*c);
                slot.seenVersion = slot.transform->worldVersion();
            }
        }
        BodyMotion motion = server_.GetMotion(b->body_);
        // Field and synced copy get the same value, so PushBody will not send it back.
        b->velocity = s.velocity = motion.velocity;
        b->angularVelocity = s.angularVelocity = motion.angularVelocity;
        if (!b->explicitCenter_) {
            b->centerOfMass = s.centerOfMass = motion.centerOfMass;
        }
    }
    // Resting bodies have no velocity and a centre that moves only with their shapes: only those code
    // touched are read back (the city's many still bodies cost nothing here).
    for (Rigidbody* b : settling_) {
        b->settling_ = false;
        // The body may have woken since it was listed, in which case the loop above has already
        // read it.
        if (!b->resting_ || !b->body_) {
            continue;
        }
        Rigidbody::Synced& s = b->synced_;
        // A velocity that code gives a resting body lasts one step: (1,0,0) is sent by PushBody,
        // the step runs, and the field then reads zero again.
        b->velocity = s.velocity = Vec3();
        b->angularVelocity = s.angularVelocity = Vec3();
        if (!b->explicitCenter_) {
            // The server is asked once; later read-backs use the synced copy until CenterChanged
            // clears the flag.
            if (!b->centerRead_) {
                s.centerOfMass = server_.GetCenterOfMass(b->body_);
                b->centerRead_ = true;
            }
            b->centerOfMass = s.centerOfMass;
        }
    }
    settling_.clear();
    pulling_ = false;
}

void PhysicsSystem::DeliverContacts() {
    for (const ContactEvent& e : server_.GetContactEvents()) {
        Side a = SideOf(e.bodyUserDataA, e.shapeUserDataA);
        Side b = SideOf(e.bodyUserDataB, e.shapeUserDataB);
        // Both sides are resolved before either message goes out; if the object of one is gone,
        // neither side is told.
        if (!a.object || !b.object) {
            continue;
        }
        bool begin = e.phase == ContactPhase::Begin;
        Collision forA;
        forA.gameObject = b.object.Get();
        forA.collider = b.collider;
        forA.rigidbody = b.rigidbody;
        forA.transform = &b.object->transform();
        // Each side sees the velocity from its own point of view: for an event value of (3,0,0), A
        // receives (-3,0,0) and B receives (3,0,0).
        forA.relativeVelocity = -e.relativeVelocity;
        Collision forB;
        forB.gameObject = a.object.Get();
        forB.collider = a.collider;
        forB.rigidbody = a.rigidbody;
        forB.transform = &a.object->transform();
        forB.relativeVelocity = e.relativeVelocity;
        for (int i = 0; i < e.pointCount; ++i) {
            const ShapeContactPoint& p = e.points[i];
            // A shape may have been removed since the contact was recorded, so its id is checked
            // before its description is read. The point is still reported, with a null collider.
            Collider* ca = server_.IsValid(p.shapeA)
                               ? Unpack<Collider>(server_.GetShapeDesc(p.shapeA).userData)
                               : nullptr;
            Collider* cb = server_.IsValid(p.shapeB)
                               ? Unpack<Collider>(server_.GetShapeDesc(p.shapeB).userData)
                               : nullptr;
            forA.contacts.push_back({p.point, p.normal, p.separation, ca, cb});
            // For B the normal is reversed and the colliders swap places, so the receiver's own
            // collider comes first in both lists.
            forB.contacts.push_back({p.point, -p.normal, p.separation, cb, ca});
        }
        const char* message = begin ? "OnCollisionEnter" : "OnCollisionExit";
        Send(a, message, MakeAnyArg(forA));
        Send(b, message, MakeAnyArg(forB));
    }
}

void PhysicsSystem::DeliverTriggers() {
    for (const TriggerEvent& e : server_.GetTriggerEvents()) {
        Side trigger = SideOf(e.triggerBodyUserData, e.triggerShapeUserData);
        Side other = SideOf(e.otherBodyUserData, e.otherShapeUserData);
        // Stricter than for contacts: each side is sent the other's collider as the argument, so
        // both colliders must still resolve.
        if (!trigger.object || !other.object || !trigger.collider || !other.collider) {
            continue;
        }
        const char* message = e.phase == ContactPhase::Begin ? "OnTriggerEnter" : "OnTriggerExit";
        Send(trigger, message, Variant(static_cast<EngineObject*>(other.collider)));
        Send(other, message, Variant(static_cast<EngineObject*>(trigger.collider)));
    }
}

// Messages go out last, so handlers see the poses and velocities after the step; what they change
// reaches the simulation at the next sync.
void PhysicsSystem::OnFixedStep(World&, float dt) {
    Sync();
    server_.Step(dt);
    PullBodies();
    DeliverContacts();
    DeliverTriggers();
}

// Fills hit only when it returns true; on a miss the caller's values stay as they were.
bool PhysicsSystem::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                            TriggerQuery triggers) {
    SyncForQuery();
    RayHit found;
    if (!server_.Raycast(ray, maxDistance, layerMask, found, triggers)) {
        return false;
    }
    Collider* collider = Unpack<Collider>(found.shapeUserData);
    // A shape whose collider no longer resolves counts as no hit.
    if (!collider) {
        return false;
    }
    hit.point = found.point;
    hit.normal = found.normal;
    hit.distance = found.distance;
    hit.collider = collider;
    hit.rigidbody = collider->owner_;
    // For a collider on a child of a body, transform is the body's while hit.collider still names
    // the child's collider.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider->transform();
    return true;
}

} // namespace engine
