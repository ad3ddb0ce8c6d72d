/*
 * Keeps an object's pose relative to its parent and derives the world pose from it on demand.
 * Setters in world space convert to local values first, and each change ends in MarkDirty, which
 * flags the world matrices of the whole subtree as out of date; the next read rebuilds them, going
 * up the parents as far as needed. SetParent moves an object between child lists and scene root
 * lists, which must agree with parent_ at all times.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

ROTOR_REFLECT(Transform) {}

// Goes down the whole subtree even where a transform is already dirty: version_ and the watcher
// have to register each change, not just the first since the last rebuild.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    if (watcher_) {
        watcher_->OnObjectChanged(*this);
    }
    for (Transform* c : children_) {
        c->MarkDirty();
    }
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& r) {
    localRotation_ = r.Normalized();
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& r) {
    localPosition_ = p;
    localRotation_ = r.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::RebuildWorld() const {
    Matrix4 local = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix goes on the left, as points are taken to parent space first and then to
    // the world. Asking the parent for it rebuilds any dirty ancestors on the way.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    return world_;
}

Vec3 Transform::position() const {
    if (parent_ == nullptr) {
        // The world matrix of a root carries its local position unchanged.
        return localPosition_;
    }
    if (!dirty_) {
        return {world_.At(0, 3), world_.At(1, 3), world_.At(2, 3)};
    }
    // Only the translation of the world matrix: a child moved with its parent every step (a vehicle's
    // body) need not build the rest to be read.
    return parent_->localToWorldMatrix().ProductTranslation(localPosition_);
}

Quat Transform::rotation() const {
    Quat r = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) {
        // Each ancestor multiplies from the left, giving root * ... * parent * local. The matrix
        // is not used, so scale cannot distort the result.
        r = p->localRotation_ * r;
    }
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) {
        s = Vec3::Scale(s, p->localScale_);
    }
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
    // rotation() is parent * local, so the local part is the parent's inverse times the wanted
    // world rotation.
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), parent_->rotation().Inverse() * r);
    } else {
        SetLocalPositionAndRotation(p, r);
    }
}

void Transform::Rotate(const Vec3& eulerDeg, Space relativeTo) {
    Quat q = Quat::Euler(eulerDeg);
    if (relativeTo == Space::Self) {
        // On the right the turn is about the object's own axes; on the left of the world rotation,
        // as below, it is about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float angleDeg, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * Quat::AngleAxis(angleDeg, axis));
    } else {
        SetRotation(Quat::AngleAxis(angleDeg, axis) * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
    Quat q = Quat::AngleAxis(angleDeg, axis);
    // Swings the offset from the point, then turns the object by the same amount. At (3, 0, 0),
    // half a turn about the Y axis through (1, 0, 0) takes the offset 2 to -2 and the object to
    // (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& v, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(v) : v));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    Vec3 d = worldPoint - position();
    // Within a micrometre of the target there is no usable direction, so the rotation stays as it
    // is.
    if (d.SqrLength() > 1e-12f) {
        SetRotation(Quat::LookRotation(d, worldUp));
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the hierarchy free of cycles, on which the
    // walks up the parents would never end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(*this))) {
        return;
    }
    // Read before parent_ changes, since all three are worked out through the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    Object& obj = gameObject();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (obj.scene_) {
        auto& roots = obj.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &obj), roots.end());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        // A template's child is a template; a scene object moved under another scene's object joins that
        // scene.
        obj.scene_ = parent_->gameObject().scene_;
    } else if (obj.scene_) {
        obj.scene_->roots_.push_back(&obj);
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? (parent_->rotation().Inverse() * worldRot).Normalized() : worldRot;
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // Divides out the new parents' scale: world scale 6 under a parent scaled 3 becomes local
        // 2. An axis the parents flatten to 0 cannot be recovered and gets 0.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    MarkDirty();
    obj.RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// Takes the first child with a matching name at each level and does not go back to try another: if
// two children are called "a" and only the second has a "b", "a/b" gives null. An empty path gives
// null as well, not this transform.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* t = this;
    while (!nameOrPath.empty() && t) {
        size_t slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        t = next;
        nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const Scene* s = gameObject().scene();
    if (!s) {
        return 0;
    }
    auto it = std::find(s->roots().begin(), s->roots().end(), &gameObject());
    return static_cast<int>(it - s->roots().begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index counts places among the other siblings: moving a to
    // 1 in [a, b, c] gives [b, a, c], and a large index means last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) {
        // SetParent takes the child out of children_, so the loop ends; from the back, no other
        // child has to shift.
        children_.back()->SetParent(nullptr, true);
    }
}

} // namespace engine
