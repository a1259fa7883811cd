// Scenes and their loading. Game code asks SceneManager for loads; scene builders,
// registered by name, make a scene's objects; the frame loop carries out the loads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  // Creates a root object (or a child of `parent`) in this scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// Progress of an asynchronous load; isDone turns true on a later frame than the request.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.f;
};

struct SceneManager {
  // Makes a scene loadable under `name`; registering again replaces the builder.
  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  // Replaces every loaded scene (objects kept across loads stay) after the current frame.
  static void LoadScene(const std::string& name);
  // Adds a scene beside the loaded ones after the current frame.
  static void LoadSceneAdditive(const std::string& name);
  // Replacing load carried out on the next frame; the old scene runs until then.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads at once, replacing everything: for start-up and tests, not for game code.
  static void LoadImmediately(const std::string& name);
  // The scene that new root objects go to: the last one loaded replacing.
  static std::string ActiveSceneName();
  // Loaded scene names in load order (the keep-across-loads holder is not listed).
  static std::vector<std::string> LoadedSceneNames();
  static bool IsLoaded(const std::string& name);
  // True while a load waits for the end of a frame.
  static bool LoadPending();
  // True while a replacing load waits: the scenes on screen are about to go.
  static bool SceneChangePending();
  // Root objects of every loaded scene in load order, then the objects kept across loads.
  static std::vector<GameObject*> RootObjects();
};

}  // namespace engine
