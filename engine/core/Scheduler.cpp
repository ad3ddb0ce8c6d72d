/*
 * Runs delayed method calls and waiting coroutines for behaviours. Calls live in a pool of slots,
 * ordered by a heap of slot numbers, with a count per owner that lets cancelling and asking return
 * early. Routines sit in a vector in starting order, while liveRoutines_ holds the ids of those
 * not yet ended, which is what a routine waiting for another checks. Stopping or cancelling only
 * sets a mark; RunInvokes and CompactRoutines free the entries later, because the code asking for
 * it may itself be running from one of them.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Waits and deferred calls are due this much early: frame times summed in float (0.1 + 0.2) land a hair short
// of the sum written in the code (0.3), s.
constexpr double kTimeSlack = 1e-5;
} // namespace

Scheduler::Scheduler(const TimeState& time) : time_(time) {}

Scheduler::~Scheduler() {
    DestroyRoutines();
}

// Frees frames at once instead of marking them, so it must not be called from inside a running
// routine.
void Scheduler::DestroyRoutines() {
    for (RoutineEntry& e : routines_) {
        e.handle.destroy();
    }
    routines_.clear();
    liveRoutines_.clear();
}

// Says "later" where a heap expects "less", which puts the earliest call at the front. Of calls
// due at 2.0 and 1.5, the one at 1.5 comes first; equal times run in the order of seq.
bool Scheduler::InvokeLater(uint32_t a, uint32_t b) const {
    const Invocation& x = invocations_[a];
    const Invocation& y = invocations_[b];
    return x.due != y.due ? x.due > y.due : x.seq > y.seq;
}

void Scheduler::PushInvocation(uint32_t slot) {
    invokeHeap_.push_back(slot);
    std::push_heap(invokeHeap_.begin(), invokeHeap_.end(),
                   [this](uint32_t a, uint32_t b) { return InvokeLater(a, b); });
}

// Must be called exactly once per scheduled call, to keep the owner's count right. It uses the
// stored key because the owner may already be gone and its Ref empty.
void Scheduler::FreeInvocation(uint32_t slot) {
    auto it = pendingByOwner_.find(invocations_[slot].key);
    if (--it->second == 0) {
        pendingByOwner_.erase(it);
    }
    freeInvocations_.push_back(slot);
}

// A negative delay counts as 0. A rate above 0 makes the call repeat; any other runs it once.
void Scheduler::ScheduleInvoke(Behaviour& owner, const MethodInfo& method, float delay, float rate) {
    Invocation inv{time_.time + std::max(0.0f, delay),
                   invokeSeq_++,
                   Ref<Behaviour>(&owner),
                   &owner,
                   &method,
                   rate,
                   false};
    ++pendingByOwner_[&owner];
    uint32_t slot;
    if (!freeInvocations_.empty()) {
        slot = freeInvocations_.back();
        freeInvocations_.pop_back();
        invocations_[slot] = inv;
    } else {
        slot = static_cast<uint32_t>(invocations_.size());
        invocations_.push_back(inv);
    }
    PushInvocation(slot);
}

// Method 0 means all methods of the owner. Entries are only marked, since taking them out of the
// middle would break the heap order; RunInvokes frees them when their turn comes.
void Scheduler::CancelInvokes(const Behaviour& owner, uint32_t method) {
    if (!pendingByOwner_.contains(&owner)) {
        return;
    }
    // repeatingNow_ holds repeating calls that have run in the current pass and are not yet back
    // in the heap. Searching it too lets a method cancel its own repetition.
    for (const auto* slots : {&invokeHeap_, &repeatingNow_}) {
        for (uint32_t slot : *slots) {
            Invocation& inv = invocations_[slot];
            if (inv.owner.Get() == &owner && (method == 0 || inv.method->id == method)) {
                inv.cancelled = true;
            }
        }
    }
}

bool Scheduler::HasInvokes(const Behaviour& owner, uint32_t method) const {
    if (!pendingByOwner_.contains(&owner)) {
        return false;
    }
    for (const auto* slots : {&invokeHeap_, &repeatingNow_}) {
        for (uint32_t slot : *slots) {
            const Invocation& inv = invocations_[slot];
            if (!inv.cancelled && inv.owner.Get() == &owner && (method == 0 || inv.method->id == method)) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::RunInvokes() {
    auto later = [this](uint32_t a, uint32_t b) { return InvokeLater(a, b); };
    // The front is read anew each time, so a call scheduled with delay 0 by another call still
    // runs in this pass.
    while (!invokeHeap_.empty() && invocations_[invokeHeap_.front()].due <= time_.time + kTimeSlack) {
        std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), later);
        uint32_t slot = invokeHeap_.back();
        invokeHeap_.pop_back();
        // Copied: the call may schedule more and move the pool.
        Invocation inv = invocations_[slot];
        Behaviour* owner = inv.owner.Get();
        if (inv.cancelled || owner == nullptr || owner->destroying()) {
            FreeInvocation(slot);
            continue;
        }
        // A repeating slot is kept out of the heap until the loop ends, otherwise a short rate
        // could make it due again within the same pass.
        if (inv.rate > 0) {
            repeatingNow_.push_back(slot);
        } else {
            FreeInvocation(slot);
        }
        std::string error;
        inv.method->invoke(owner, {}, &error);
        if (!error.empty()) {
            Log::Error("deferred call " + inv.method->name + ": " + error);
        }
    }
    // At most one call per repeating entry and frame; a late one catches up on later frames.
    for (uint32_t slot : repeatingNow_) {
        Invocation& inv = invocations_[slot];
        if (inv.cancelled || !inv.owner) {
            FreeInvocation(slot);
            continue;
        }
        // Counts on from the planned time, not from now, so lateness does not add up: due at 1.0
        // with rate 0.5 and run at 1.02, it is next due at 1.5.
        inv.due += inv.rate;
        inv.seq = invokeSeq_++;
        PushInvocation(slot);
    }
    repeatingNow_.clear();
}

// Takes over the frame and runs it up to its first wait before returning, so the id may name a
// routine that has already ended.
uint32_t Scheduler::AddRoutine(Behaviour& owner, Routine::Handle h, uint32_t parent) {
    uint32_t id = nextRoutineId_++;
    routines_.push_back(
        {id, Ref<Behaviour>(&owner), h, WaitKind::None, 0, 0, time_.frameCount, parent, false});
    liveRoutines_.insert(id);
    ResumeAt(routines_.size() - 1);
    return id;
}

RoutineHandle Scheduler::StartRoutine(Behaviour& owner, Routine::Handle h) {
    return {AddRoutine(owner, h, 0)};
}

void Scheduler::ResumeAt(size_t index) {
    ++resumeDepth_;
    // The handle is copied out because the entry may move while the routine runs.
    Routine::Handle h = routines_[index].handle;
    h.resume();
    // Resuming may have started routines and moved the vector.
    RoutineEntry* e = &routines_[index];
    // Dead is already set here if the routine stopped itself while running.
    if (h.done() || e->dead) {
        e->dead = true;
        liveRoutines_.erase(e->id);
    } else {
        Routine::promise_type& p = h.promise();
        e->wait = p.wait;
        e->frame = time_.frameCount;
        e->waitFor = p.waitFor;
        if (p.wait == WaitKind::Seconds) {
            e->due = time_.time + p.seconds;
        } else if (p.wait == WaitKind::Realtime) {
            e->due = time_.unscaledTime + p.seconds;
        } else if (p.wait == WaitKind::Child) {
            Routine::Handle child = p.child;
            p.child = {};
            uint32_t parentId = e->id;
            Behaviour* owner = e->owner.Get();
            // The nested routine starts at once, within this call. If the owner is gone it is
            // destroyed unrun and the parent waits for id 0, which names no routine.
            uint32_t childId = owner ? AddRoutine(*owner, child, parentId) : 0;
            if (!owner) {
                child.destroy();
            }
            // The vector may have moved again.
            for (RoutineEntry& r : routines_) {
                if (r.id == parentId) {
                    r.waitFor = childId;
                    break;
                }
            }
        }
    }
    --resumeDepth_;
}

void Scheduler::ResumeRoutines(WaitKind phase) {
    // The count is fixed first: routines started during this pass have already run to their first
    // wait and are not looked at again until the next one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.dead) {
            continue;
        }
        Behaviour* owner = e.owner.Get();
        if (owner == nullptr || owner->destroying()) {
            e.dead = true;
            liveRoutines_.erase(e.id);
            continue;
        }
        bool ready = false;
        switch (e.wait) {
        case WaitKind::NextFrame:
            // The frame check keeps a routine that began waiting in this frame from going on
            // before the next.
            ready = phase == WaitKind::NextFrame && e.frame < time_.frameCount;
            break;
        case WaitKind::Seconds:
            ready = phase == WaitKind::NextFrame && time_.time >= e.due - kTimeSlack;
            break;
        case WaitKind::Realtime:
            ready = phase == WaitKind::NextFrame && time_.unscaledTime >= e.due - kTimeSlack;
            break;
        case WaitKind::Routine:
        case WaitKind::Child:
            // A nested routine stands after its parent in the vector, so when it ends during this
            // pass the parent goes on in the next NextFrame pass.
            ready = phase == WaitKind::NextFrame && liveRoutines_.count(e.waitFor) == 0;
            break;
        case WaitKind::EndOfFrame:
        case WaitKind::FixedUpdate:
            ready = phase == e.wait;
            break;
        case WaitKind::None:
            ready = phase == WaitKind::NextFrame;
            break;
        }
        if (ready) {
            ResumeAt(i);
        }
    }
    // Above zero when this was called from within a routine; that routine's frame and the indices
    // in use must then stay in place.
    if (resumeDepth_ == 0) {
        CompactRoutines();
    }
}

// Frees dead frames and closes the gaps while keeping the order of the rest.
void Scheduler::CompactRoutines() {
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        if (routines_[r].dead) {
            routines_[r].handle.destroy();
            continue;
        }
        if (w != r) {
            routines_[w] = routines_[r];
        }
        ++w;
    }
    routines_.resize(w);
}

// An id that is unknown or already ended changes nothing. Routines waiting for this one are free
// to go on, as its id is no longer live.
void Scheduler::StopRoutine(RoutineHandle handle) {
    for (RoutineEntry& e : routines_) {
        if (e.id == handle.id && !e.dead) {
            // The frame is freed at the next compaction: it may be the routine now running.
            e.dead = true;
            liveRoutines_.erase(e.id);
        }
    }
}

void Scheduler::StopRoutines(const Behaviour& owner) {
    for (RoutineEntry& e : routines_) {
        if (!e.dead && e.owner.Get() == &owner) {
            e.dead = true;
            liveRoutines_.erase(e.id);
        }
    }
}

// Leaves out dead routines whose frames are still waiting to be freed.
size_t Scheduler::routineCount() const {
    return liveRoutines_.size();
}

} // namespace engine
