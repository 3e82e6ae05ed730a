"""Builders and generators of every generated scene and template.

scripts/gen_scenes.py runs the generators in a fixed order; each reads only sources (the
level files under assets/levels, the hand-kept parts under scripts/scene_parts) and writes
through an Output, never reading what an earlier run wrote.
"""
