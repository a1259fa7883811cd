// Splitting a large mesh into squares of ground: every triangle kept in its own sub-mesh's
// range, one run per sub-mesh and square, bounds round what each run covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/primitives.h"
#include "engine/render.h"

using namespace engine;
namespace prim = engine::primitives;

namespace {

using Triangle = std::array<uint32_t, 3>;

// The triangles of indices [first, first + count), each rotated to start at its smallest index
// (the winding stays), sorted: equal lists hold the same triangles.
std::vector<Triangle> TrianglesOf(const std::vector<uint32_t>& indices, uint32_t first,
                                  uint32_t count) {
  std::vector<Triangle> out;
  for (uint32_t i = first; i + 3 <= first + count; i += 3) {
    Triangle t{indices[i], indices[i + 1], indices[i + 2]};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A row of 1 m boxes along X, 5 m apart from x = 0, alternating between two sub-meshes.
std::shared_ptr<Mesh> RowOfBoxes(int count) {
  std::vector<prim::Part> parts;
  for (int i = 0; i < count; ++i)
    parts.push_back({prim::Box({1, 1, 1}), prim::At({5.f * i, 0, 0}), uint32_t(i % 2)});
  return prim::Merge(parts);
}

TEST(ChunkMesh, SplitsEachSubMeshBySquareKeepingEveryTriangleInItsRange) {
  auto mesh = RowOfBoxes(8);  // x from -0.5 to 35.5: squares of 10 m hold boxes 0-1, 2-3, ...
  ASSERT_EQ(mesh->subMeshes.size(), 2u);
  std::vector<uint32_t> indices;
  std::vector<MeshChunk> chunks = ChunkMesh(*mesh, 10.f, indices);
  ASSERT_EQ(indices.size(), mesh->indices.size());

  // Four squares, each with one box of either sub-mesh: four runs per sub-mesh, in order.
  ASSERT_EQ(chunks.size(), 8u);
  std::map<uint32_t, uint32_t> covered;  // sub-mesh: indices in its runs
  for (size_t i = 0; i < chunks.size(); ++i) {
    const MeshChunk& c = chunks[i];
    const Mesh::SubMesh& sub = mesh->subMeshes[c.subMesh];
    EXPECT_EQ(c.subMesh, i < 4 ? 0u : 1u);
    EXPECT_GE(c.firstIndex, sub.firstIndex);
    EXPECT_LE(c.firstIndex + c.indexCount, sub.firstIndex + sub.indexCount);
    EXPECT_EQ(c.indexCount, 36u) << "one box a run";
    covered[c.subMesh] += c.indexCount;
    for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
      glm::vec3 p = mesh->vertices[indices[k]].position;
      EXPECT_LE(glm::length(p - c.centre), c.radius + 1e-4f) << "chunk " << i;
    }
    EXPECT_LT(c.radius, 1.f) << "the bounds are the box's, not the square's";
  }
  for (uint32_t s = 0; s < 2; ++s) {
    const Mesh::SubMesh& sub = mesh->subMeshes[s];
    EXPECT_EQ(covered[s], sub.indexCount);
    EXPECT_EQ(TrianglesOf(indices, sub.firstIndex, sub.indexCount),
              TrianglesOf(mesh->indices, sub.firstIndex, sub.indexCount))
        << "sub-mesh " << s << " holds the same triangles, reordered";
  }
}

TEST(ChunkMesh, ATriangleGoesByItsCentreAndItsRunsBoundsCoverAllOfIt) {
  // One long floor quad across three squares, and a small box in the last square.
  auto mesh = prim::Merge({{prim::Plane({30.f, 2.f}), prim::At({15.f, 0, 0}), 0},
                           {prim::Box({1, 1, 1}), prim::At({28.f, 0, 0}), 0}});
  std::vector<uint32_t> indices;
  std::vector<MeshChunk> chunks = ChunkMesh(*mesh, 10.f, indices);
  ASSERT_FALSE(chunks.empty());
  uint32_t total = 0;
  for (const MeshChunk& c : chunks) {
    total += c.indexCount;
    for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k)
      EXPECT_LE(glm::length(mesh->vertices[indices[k]].position - c.centre), c.radius + 1e-4f);
  }
  EXPECT_EQ(total, uint32_t(mesh->indices.size()));
  EXPECT_EQ(TrianglesOf(indices, 0, total), TrianglesOf(mesh->indices, 0, total));
}

TEST(ChunkMesh, MeshesItCannotOrNeedNotSplitAreLeftWhole) {
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
  };
  auto small = prim::Box({4, 4, 4});
  auto unindexed = RowOfBoxes(4);
  unindexed->indices.clear();
  unindexed->subMeshes.clear();
  auto badIndex = RowOfBoxes(4);
  badIndex->indices[7] = uint32_t(badIndex->vertices.size());
  auto overlapping = RowOfBoxes(4);
  overlapping->subMeshes[1].firstIndex -= 3;
  auto tall = prim::Box({2, 50, 2});  // high, but one square on the ground
  const Case cases[] = {{"fits in one square", small},
                        {"has no indices", unindexed},
                        {"has an index past its vertices", badIndex},
                        {"has overlapping sub-meshes", overlapping},
                        {"is tall but narrow", tall}};
  for (const Case& c : cases) {
    std::vector<uint32_t> indices{1, 2, 3};
    EXPECT_TRUE(ChunkMesh(*c.mesh, 10.f, indices).empty()) << c.what;
    EXPECT_TRUE(indices.empty()) << c.what;
  }
}

TEST(ChunkMesh, SubMeshesPastTheEndAndStrayIndicesStayOut) {
  auto mesh = RowOfBoxes(4);
  mesh->subMeshes.push_back({uint32_t(mesh->indices.size()) + 6, 12});  // past the end
  // Two stray indices at the end of the last real sub-mesh: no triangle of their own.
  mesh->indices.push_back(0);
  mesh->indices.push_back(1);
  mesh->subMeshes[1].indexCount += 2;
  std::vector<uint32_t> indices;
  std::vector<MeshChunk> chunks = ChunkMesh(*mesh, 10.f, indices);
  ASSERT_FALSE(chunks.empty());
  uint32_t drawn = 0;
  for (const MeshChunk& c : chunks) {
    EXPECT_LT(c.subMesh, 2u);
    EXPECT_EQ(c.indexCount % 3, 0u);
    drawn += c.indexCount;
  }
  EXPECT_EQ(drawn, uint32_t(mesh->indices.size()) - 2);
  EXPECT_EQ(indices[indices.size() - 2], 0u) << "the stray indices keep their places";
  EXPECT_EQ(indices.back(), 1u);
}

}  // namespace
