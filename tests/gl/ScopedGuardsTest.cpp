/*
 * Checks the guards that set a piece of GL state for a scope. Most are driven by one table: each
 * row says how to make an object, bind it directly, enter the guard and query the binding, and two
 * parameterised tests run over the rows. Those guards end by resetting their state to zero, not to
 * what was bound before. The framebuffer guard has a fixture of its own, since it can put back the
 * previous draw and read pair. Both groups check that ending a scope early disarms the guard.
 */
#include <memory>
#include <ostream>
#include <type_traits>

#include "gl/ScopedGuards.h"
#include "hostkit/OutputTarget.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

// Checked at compile time: making one of these guards copyable stops the build.
static_assert(!std::is_copy_constructible_v<ffglex::ScopedTextureBinding> &&
                  !std::is_copy_constructible_v<ffglex::ScopedBufferBinding> &&
                  !std::is_copy_constructible_v<ffglex::ScopedFramebufferBinding> &&
                  !std::is_copy_constructible_v<ffglex::ScopedTextureUnit> &&
                  !std::is_copy_constructible_v<ffglex::ScopedProgramUse> &&
                  !std::is_copy_constructible_v<ffglex::ScopedVertexArrayBinding>,
              "a copied guard would restore twice");

// Fits states GL reports as a single integer, which holds for the bindings queried here.
GLint queried(GLenum query) {
  GLint value = 0;
  glGetIntegerv(query, &value);
  return value;
}

// Lets one table drive guards that share no base class.
struct AnyGuard {
  // Needed because the tests destroy guards through a pointer to this base; the virtual destructor
  // is what reaches the held guard's own destructor and so ends its scope.
  virtual ~AnyGuard() = default;
  virtual void endScope() = 0;
};

// Builds the real guard in place from its constructor arguments, since it cannot be copied in, and
// forwards endScope() to it.
template <class Guard>
struct HeldGuard : AnyGuard {
  template <class... Args>
  explicit HeldGuard(Args... args) : guard(args...) {}
  void endScope() override { guard.endScope(); }
  Guard guard;
};

// Guard is named by the caller and the argument types are deduced. The table casts GL constants to
// GLenum so that they are passed on as that type, not as int.
template <class Guard, class... Args>
std::unique_ptr<AnyGuard> hold(Args... args) {
  return std::make_unique<HeldGuard<Guard>>(args...);
}

// The argument is ignored, as each call generates a fresh name; it is there to match the create
// signature. The name gets its kind of texture when it is first bound, so one function serves the
// 2D and 3D rows.
GLuint newTexture(int) {
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}
GLuint newBuffer(int) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return name;
}
GLuint newVertexArray(int) {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return name;
}
GLuint newProgram(int) { return gltests::linkColourProgram(); }

// The members are plain function pointers, so the lambdas in the table must not capture anything.
struct GuardCase {
  const char* name;
  GLenum bindingQuery;
  // Zero for object bindings. The active unit is reported as an enum instead, so unit 0 reads as
  // GL_TEXTURE0.
  GLint queriedFor0;            // what the query answers for object (or unit) 0
  GLuint (*create)(int which);  // two distinct objects (or units) for which = 0, 1
  void (*destroy)(GLuint);
  void (*bindDirectly)(GLuint);  // what the host had done before the guard
  std::unique_ptr<AnyGuard> (*enter)(GLuint);
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GuardCase& testCase, std::ostream* out) { *out << testCase.name; }

// The texture unit row has no objects to make or delete: its create returns unit 5 for the host
// and 3 for the guard, both different from unit 0, so a reset is visible.
const GuardCase kGuards[] = {
    {"Texture3D", GL_TEXTURE_BINDING_3D, 0, newTexture, [](GLuint t) { glDeleteTextures(1, &t); },
     [](GLuint t) { glBindTexture(GL_TEXTURE_3D, t); },
     [](GLuint t) { return hold<ffglex::ScopedTextureBinding>(GLenum(GL_TEXTURE_3D), t); }},
    {"Texture2D", GL_TEXTURE_BINDING_2D, 0, newTexture, [](GLuint t) { glDeleteTextures(1, &t); },
     [](GLuint t) { glBindTexture(GL_TEXTURE_2D, t); },
     [](GLuint t) { return hold<ffglex::Scoped2DTextureBinding>(t); }},
    {"CopyReadBuffer", GL_COPY_READ_BUFFER_BINDING, 0, newBuffer, [](GLuint b) { glDeleteBuffers(1, &b); },
     [](GLuint b) { glBindBuffer(GL_COPY_READ_BUFFER, b); },
     [](GLuint b) { return hold<ffglex::ScopedBufferBinding>(GLenum(GL_COPY_READ_BUFFER), b); }},
    {"VBO", GL_ARRAY_BUFFER_BINDING, 0, newBuffer, [](GLuint b) { glDeleteBuffers(1, &b); },
     [](GLuint b) { glBindBuffer(GL_ARRAY_BUFFER, b); }, [](GLuint b) { return hold<ffglex::ScopedVBOBinding>(b); }},
    {"IBO", GL_ELEMENT_ARRAY_BUFFER_BINDING, 0, newBuffer, [](GLuint b) { glDeleteBuffers(1, &b); },
     [](GLuint b) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b); },
     [](GLuint b) { return hold<ffglex::ScopedIBOBinding>(b); }},
    {"UBO", GL_UNIFORM_BUFFER_BINDING, 0, newBuffer, [](GLuint b) { glDeleteBuffers(1, &b); },
     [](GLuint b) { glBindBuffer(GL_UNIFORM_BUFFER, b); }, [](GLuint b) { return hold<ffglex::ScopedUBOBinding>(b); }},
    {"TextureUnit", GL_ACTIVE_TEXTURE, GL_TEXTURE0, [](int which) { return GLuint(which == 0 ? 5 : 3); }, [](GLuint) {},
     [](GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); },
     [](GLuint unit) { return hold<ffglex::ScopedTextureUnit>(unit); }},
    {"Program", GL_CURRENT_PROGRAM, 0, newProgram, [](GLuint p) { glDeleteProgram(p); },
     [](GLuint p) { glUseProgram(p); }, [](GLuint p) { return hold<ffglex::ScopedProgramUse>(p); }},
    {"VertexArray", GL_VERTEX_ARRAY_BINDING, 0, newVertexArray, [](GLuint v) { glDeleteVertexArrays(1, &v); },
     [](GLuint v) { glBindVertexArray(v); }, [](GLuint v) { return hold<ffglex::ScopedVertexArrayBinding>(v); }},
};

// Makes two objects per row: hostObject stands for what the host had bound, guardObject is what
// the guard binds.
class ScopedGuardTest : public testsupport::GLTest, public ::testing::WithParamInterface<GuardCase> {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    // The index buffer binding lives in a vertex array: give it one to live in.
    glGenVertexArrays(1, &hostVertexArray);
    glBindVertexArray(hostVertexArray);
    hostObject = GetParam().create(0);
    guardObject = GetParam().create(1);
  }
  void TearDown() override {
    const GuardCase& guard = GetParam();
    // Unbinding comes first: a program still in use would only be marked for deletion. It must
    // also happen while the host's vertex array is bound, because that is where the index buffer
    // binding is cleared.
    guard.bindDirectly(0);
    guard.destroy(hostObject);
    guard.destroy(guardObject);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &hostVertexArray);
  }

  // Turns an object name or unit into the value the query gives: texture 5 reads as 5, unit 5 as
  // GL_TEXTURE0 + 5.
  GLint asQueried(GLuint object) const { return GetParam().queriedFor0 + static_cast<GLint>(object); }

  GLuint hostVertexArray = 0;
  GLuint hostObject = 0;
  GLuint guardObject = 0;
};

TEST_P(ScopedGuardTest, SetsItsStateThenLeavesNothingBound) {
  const GuardCase& guard = GetParam();
  guard.bindDirectly(hostObject);
  ASSERT_EQ(queried(guard.bindingQuery), asQueried(hostObject));
  {
    auto scoped = guard.enter(guardObject);
    EXPECT_EQ(queried(guard.bindingQuery), asQueried(guardObject));
  }
  // The host's object is not put back. Code that relies on its own binding after such a guard has
  // to bind again.
  EXPECT_EQ(queried(guard.bindingQuery), guard.queriedFor0);
}

TEST_P(ScopedGuardTest, EndScopeRestoresAtOnceAndOnlyOnce) {
  const GuardCase& guard = GetParam();
  auto scoped = guard.enter(guardObject);
  scoped->endScope();
  EXPECT_EQ(queried(guard.bindingQuery), guard.queriedFor0);

  // Whatever is bound after endScope survives a second endScope and the guard's end.
  guard.bindDirectly(hostObject);
  // A guard that was still armed would reset the binding to zero here, or at the reset() below.
  scoped->endScope();
  EXPECT_EQ(queried(guard.bindingQuery), asQueried(hostObject));
  scoped.reset();
  EXPECT_EQ(queried(guard.bindingQuery), asQueried(hostObject));
}

INSTANTIATE_TEST_SUITE_P(Guards, ScopedGuardTest, ::testing::ValuesIn(kGuards),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

// Three framebuffers, two for the host and one for the pass, with different names for the host's
// draw and read bindings so that mixing them up is noticed.
class ScopedFramebufferBindingTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on all
    // three existing.
    ASSERT_TRUE(hostDraw.create(1, 1));
    ASSERT_TRUE(hostRead.create(1, 1));
    ASSERT_TRUE(pass.create(1, 1));
    // Hosts may read from one framebuffer while drawing into another.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hostDraw.framebufferName());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, hostRead.framebufferName());
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hostDraw.release();
    hostRead.release();
    pass.release();
  }
  // The two bindings are queried separately because binding to GL_FRAMEBUFFER sets both, and one
  // query could miss a wrong value in the other.
  void expectBound(GLuint draw, GLuint read) {
    EXPECT_EQ(queried(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(draw));
    EXPECT_EQ(queried(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(read));
  }

  hostkit::OutputTarget hostDraw;
  hostkit::OutputTarget hostRead;
  hostkit::OutputTarget pass;
};

TEST_F(ScopedFramebufferBindingTest, RestoresTheHostsDrawAndReadFramebuffers) {
  {
    ffglex::ScopedFramebufferBinding binding(pass.framebufferName(), true);
    expectBound(pass.framebufferName(), pass.framebufferName());
  }
  expectBound(hostDraw.framebufferName(), hostRead.framebufferName());
}

// With false the guard does not return to the host's pair: both bindings end at zero.
TEST_F(ScopedFramebufferBindingTest, WithoutRestorePreviousLeavesNoneBound) {
  {
    ffglex::ScopedFramebufferBinding binding(pass.framebufferName(), false);
    expectBound(pass.framebufferName(), pass.framebufferName());
  }
  expectBound(0, 0);
}

TEST_F(ScopedFramebufferBindingTest, EndScopeRestoresAtOnceAndOnlyOnce) {
  // Held by pointer so that the test can choose the moment of destruction.
  auto binding = std::make_unique<ffglex::ScopedFramebufferBinding>(pass.framebufferName(), true);
  binding->endScope();
  expectBound(hostDraw.framebufferName(), hostRead.framebufferName());

  // Binds something other than the host's pair, so a second restore would be seen as the host's
  // names coming back.
  glBindFramebuffer(GL_FRAMEBUFFER, pass.framebufferName());
  binding->endScope();
  binding.reset();
  expectBound(pass.framebufferName(), pass.framebufferName());
}

TEST_F(ScopedFramebufferBindingTest, NestedGuardsUnwindToTheHost) {
  hostkit::OutputTarget inner;
  ASSERT_TRUE(inner.create(1, 1));
  {
    ffglex::ScopedFramebufferBinding outer(pass.framebufferName(), true);
    {
      // The nested guard finds the outer guard's framebuffer bound and must return to that, not to
      // the host's; the outer one then returns to the host's pair.
      ffglex::ScopedFramebufferBinding nested(inner.framebufferName(), true);
      expectBound(inner.framebufferName(), inner.framebufferName());
    }
    expectBound(pass.framebufferName(), pass.framebufferName());
  }
  expectBound(hostDraw.framebufferName(), hostRead.framebufferName());
  inner.release();
}

}  // namespace
