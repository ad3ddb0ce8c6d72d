#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself.

#include "engine/core/Component.h"
#include "engine/math/Matrix4.h"

#include <vector>

namespace engine {

enum class Space { Self, World };

// Told when a watched object's world pose changes (its own move or a parent's), its layer changes or it turns
// active or inactive in the hierarchy. A transform has at most one watcher: the system that keeps a copy of
// what the object looks like.
class TransformWatcher {
public:
    virtual void OnObjectChanged(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
    ROTOR_COMPONENT(Transform, Component)
public:
    // Local pose, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalScale(const Vec3& s);
    // Both at once: one change of the world pose for the object and its children, not two.
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& r);
    // Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& r);
    // Scale in world units, ignoring any shear from rotated parents.
    Vec3 lossyScale() const;

    // The object's own axes in world space.
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    // Turns by Euler angles (degrees) about the object's own axes or the world's.
    void Rotate(const Vec3& eulerDeg, Space relativeTo = Space::Self);
    // Turns by angle degrees about an axis given in own or world axes.
    void Rotate(const Vec3& axis, float angleDeg, Space relativeTo);
    // Turns about a world axis through a world point.
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDeg);
    // Moves by a vector in own or world axes, metres.
    void Translate(const Vec3& v, Space relativeTo = Space::Self);
    // Turns so that forward points at a world point, with up as close to worldUp as possible.
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3::Up());
    void LookAt(const Transform& target, const Vec3& worldUp = Vec3::Up()) {
        LookAt(target.position(), worldUp);
    }

    // Directions (rotation only), vectors (rotation and scale) and points (full transform) between own and
    // world.
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().Inverse() * d; }
    Vec3 TransformVector(const Vec3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformVector(const Vec3& v) const { return worldToLocalMatrix().MultiplyVector(v); }
    Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    const Matrix4& localToWorldMatrix() const { return dirty_ ? RebuildWorld() : world_; }
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or a path of names separated by '/'; inactive children included.
    Transform* Find(std::string_view nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();

    // Counts every change of this transform's world pose, including changes through a parent; systems compare
    // it with the value they saw last to tell that code moved the object.
    uint64_t worldVersion() const { return version_; }

    // The system told of changes to this object; null when none watches it.
    TransformWatcher* watcher() const { return watcher_; }
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }

private:
    friend class World;
    friend class Object;
    void MarkDirty();
    // Recomputes the world matrix from the local pose and the parent's, and returns it.
    const Matrix4& RebuildWorld() const;

    // What a move touches on itself and every transform below comes first, close together: hundreds of
    // vehicles move every step. The world matrix, read far less often, comes last.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable Matrix4 world_;
};

} // namespace engine
