// The engine's frame loop and object registry. The app calls RunFrame once per frame; game
// code calls only PostToMainThread here, to hand back work done on other threads.
#pragma once
#include <functional>

namespace engine {

class Component;

// Platform hooks the frame calls at their fixed places in the frame order.
struct FrameCallbacks {
  std::function<void()> pollEvents;  // platform events and input
  std::function<void()> automation;  // the automation driver's step
  std::function<void()> render;      // drawing and presenting
};

// One frame, in this order: time; platform events and input; queued main-thread calls;
// Awake/OnEnable of new objects; Start of components not yet started; Update; due
// sequences; automation step; render; deferred destruction; pending scene loads.
void RunFrame(double unscaledDt, const FrameCallbacks& callbacks = {});

// Runs Awake/OnEnable of components added since the last wake step.
void WakeNewObjects();

// Queues a call for the main thread (safe from any thread); it runs at the next frame's
// event step, and is dropped if `owner` has been destroyed by then.
void PostToMainThread(const Component* owner, std::function<void()> fn);

// Destroys every object and scene and clears the queues: for tests and shutdown.
void ResetWorld();

}  // namespace engine
