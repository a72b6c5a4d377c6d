/*
 * Ties one built program's uniform handles to the effect that fills them; clearing drops the
 * handles but keeps the effect pointer.
 */
#include "framework/EffectMainProgram.h"

void EffectMainProgram::resolve(const ffglqs::Plugin& owner) {
  effect = &owner;
  framework.resolve(built);
  owner.resolveEffectUniforms(built, effectUniforms);
}

void EffectMainProgram::clear() {
  framework = {};
  effectUniforms = {};
}

void EffectMainProgram::sendEffectUniforms() const {
  if (effect) effect->sendEffectUniformsTo(effectUniforms);
}
