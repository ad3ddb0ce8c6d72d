#pragma once
// The world's deferred calls by method name (Invoke, InvokeRepeating, CancelInvoke) and routines that wait
// and go on (StartCoroutine). Each world owns one; the frame loop runs the due calls after Update and resumes
// routines at their phase: after each physics step, after the deferred calls, and at the end of the frame.
//
// Times are seconds: game time (TimeState::time, scaled, frozen at time scale 0) for calls and
// WaitForSeconds, unscaled time for WaitForSecondsRealtime. A call or wait is due 10 microseconds early, so
// that a sum of float frame times (0.1 + 0.2) lands on the time written in the code (0.3).

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Behaviour;
struct MethodInfo;

class Scheduler {
public:
    // Reads the clock of the world that owns it.
    explicit Scheduler(const TimeState& time);
    // Frees the frames of routines still held.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Deferred calls.
    // Calls method on owner after delay seconds of game time (at least 0), then every rate seconds while rate
    // > 0. Calls due together run in the order they were scheduled; a repeating call runs at most once a
    // frame and catches up on later frames.
    void ScheduleInvoke(Behaviour& owner, const MethodInfo& method, float delay, float rate);
    // Cancels owner's pending calls of the method (interned name id; 0 for all).
    void CancelInvokes(const Behaviour& owner, uint32_t method);
    // Whether owner has a pending call of the method (interned name id; 0 for any).
    bool HasInvokes(const Behaviour& owner, uint32_t method) const;
    // Runs every call due by now; calls of destroyed owners are dropped.
    void RunInvokes();

    // Routines.
    // Runs the routine on owner up to its first wait and keeps it until it ends.
    RoutineHandle StartRoutine(Behaviour& owner, Routine::Handle h);
    // Stops one routine (its frame is freed at the next compaction: it may be the one running).
    void StopRoutine(RoutineHandle handle);
    // Stops every routine owner started.
    void StopRoutines(const Behaviour& owner);
    // Number of routines that have not ended.
    size_t routineCount() const;
    // Resumes routines whose wait is over; phase is NextFrame (after Update), FixedUpdate or EndOfFrame.
    void ResumeRoutines(WaitKind phase);
    // Frees every routine's frame at once; the world calls it after its objects are gone.
    void DestroyRoutines();

private:
    struct Invocation {
        double due;               // game time, s
        uint64_t seq;             // scheduling order, for calls due together
        Ref<Behaviour> owner;     // null once the owner is gone
        const Behaviour* key;     // the owner when scheduled, for pendingByOwner_ (never dereferenced)
        const MethodInfo* method; // what to call
        float rate;               // repeat interval, s; 0 for once
        bool cancelled;
    };
    struct RoutineEntry {
        uint32_t id;
        Ref<Behaviour> owner;
        Routine::Handle handle;
        WaitKind wait;
        double due;       // for Seconds (game time) and Realtime (unscaled time)
        uint32_t waitFor; // routine id for Routine and Child
        int frame;        // frame count when it last suspended
        uint32_t parent;  // routine waiting for this one as a child, 0 for none
        bool dead;
    };

    bool InvokeLater(uint32_t a, uint32_t b) const;
    void PushInvocation(uint32_t slot);
    // Returns a slot to the pool.
    void FreeInvocation(uint32_t slot);
    void ResumeAt(size_t index);
    uint32_t AddRoutine(Behaviour& owner, Routine::Handle h, uint32_t parent);
    void CompactRoutines();

    const TimeState& time_;

    // Pending calls live in a pool; the heap orders their slots by due time, then by scheduling order.
    std::vector<Invocation> invocations_;
    std::vector<uint32_t> freeInvocations_;
    std::vector<uint32_t> invokeHeap_;
    std::vector<uint32_t> repeatingNow_; // repeating calls taken off the heap by the running pass
    uint64_t invokeSeq_ = 0;
    // Calls in the pool by the owner they were scheduled for: owners with none (most of those that are
    // destroyed or cancel) are answered without scanning the pool.
    std::unordered_map<const Behaviour*, uint32_t> pendingByOwner_;

    std::vector<RoutineEntry> routines_;
    std::unordered_set<uint32_t> liveRoutines_;
    uint32_t nextRoutineId_ = 1;
    int resumeDepth_ = 0;
};

} // namespace engine
