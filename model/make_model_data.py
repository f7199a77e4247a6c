#!/usr/bin/env python3
"""Turns the vendored content-type model into what the runner reads.

  make_model_data.py MODEL.onnx CONFIG.json KNOWLEDGE.json WEIGHTS.bin TABLES.cpp

WEIGHTS.bin holds the network's parameters, little-endian float32, in the
order the runner evaluates them (see model/weights.h for the layout).
TABLES.cpp holds the label space, the thresholds and the knowledge base as
C++ tables. The graph is walked and every operation checked against the
network the runner computes, so a different model fails here, at build
time, rather than giving wrong answers at run time.
"""

import json
import struct
import sys

import numpy as np
import onnx
from onnx import numpy_helper

# The header's fields: the file's mark, the layout's version, then the sizes.
MARK = b"TVMODEL\0"
VERSION = 1
VOCABULARY = 257  # the 256 byte values and the padding token
EMBEDDING = 64
TOKENS = 2048
ROWS = 512  # four tokens' embeddings make one row
CHANNELS = 256
KERNEL = 5
FILTERS = 512
HEADER_BYTES = 64


def fail(message):
    sys.exit(f"make_model_data.py: {message}")


class Graph:
    def __init__(self, path):
        graph = onnx.load(path).graph
        self.nodes = list(graph.node)
        self.constants = {t.name: numpy_helper.to_array(t) for t in graph.initializer}
        self.producer = {out: node for node in self.nodes for out in node.output}

    def of_type(self, op):
        return [n for n in self.nodes if n.op_type == op]

    def consumers(self, name):
        return [n for n in self.nodes if name in n.input]

    def constant_input(self, node):
        names = [i for i in node.input if i in self.constants]
        if len(names) != 1:
            fail(f"{node.op_type} node {node.name!r} has {len(names)} constant inputs")
        return self.constants[names[0]]

    def after(self, node, op):
        """The one node of type op that reads node's output."""
        found = [n for n in self.consumers(node.output[0]) if n.op_type == op]
        if len(found) != 1:
            fail(f"{node.op_type} is followed by {len(found)} {op} nodes")
        return found[0]


def expect_shape(name, array, shape):
    if tuple(array.shape) != shape:
        fail(f"{name} has shape {array.shape}, expected {shape}")
    return array.astype("<f4")


def layer_norm(graph, reciprocal, size):
    """Scale and shift of a layer normalisation, found from its 1/sqrt node."""
    scale_mul = graph.after(reciprocal, "Mul")
    scale = graph.constant_input(scale_mul).reshape(-1)
    centred_mul = graph.after(scale_mul, "Mul")
    shift = graph.constant_input(graph.after(centred_mul, "Add")).reshape(-1)
    return expect_shape("scale", scale, (size,)), expect_shape("shift", shift, (size,))


def weights(graph):
    matmuls = graph.of_type("MatMul")
    convs = graph.of_type("Conv")
    reciprocals = graph.of_type("Reciprocal")
    if len(matmuls) != 2 or len(convs) != 1 or len(reciprocals) != 2:
        fail("the graph is not one embedding, one convolution and one dense layer")
    expected_ops = {"GlobalMaxPool": 1, "Tanh": 2, "Exp": 1, "Sqrt": 2}
    for op, count in expected_ops.items():
        if len(graph.of_type(op)) != count:
            fail(f"the graph has {len(graph.of_type(op))} {op} nodes, expected {count}")
    scalars = {float(a) for a in graph.constants.values() if a.shape == () and a.dtype == np.float32}
    for value in (0.044715, 0.7978846, 0.5, 1.0, 1e-06):
        if not any(abs(s - value) <= 1e-6 * value for s in scalars):
            fail(f"the graph lacks the constant {value}: its activation or normalisation differs")

    embedding_mul, dense_mul = matmuls
    embedding = expect_shape("embedding", graph.constant_input(embedding_mul), (VOCABULARY, EMBEDDING))
    embedding_bias = graph.constant_input(graph.after(embedding_mul, "Add")).reshape(-1)
    first_scale, first_shift = layer_norm(graph, reciprocals[0], ROWS)

    conv = convs[0]
    attributes = {a.name: onnx.helper.get_attribute_value(a) for a in conv.attribute}
    if attributes.get("kernel_shape") != [KERNEL, 1] or any(attributes.get("pads", [0])) \
            or attributes.get("strides", [1, 1]) != [1, 1] or attributes.get("group", 1) != 1:
        fail(f"the convolution is not a plain {KERNEL}-wide one: {attributes}")
    kernel = graph.constants[conv.input[1]]
    kernel = expect_shape("kernel", kernel, (FILTERS, CHANNELS, KERNEL, 1))
    # As the right-hand matrix of one multiply: row k * CHANNELS + c, column f.
    kernel = np.ascontiguousarray(kernel[:, :, :, 0].transpose(2, 1, 0).reshape(KERNEL * CHANNELS, FILTERS))
    squeeze = graph.after(conv, "Slice")
    squeeze = graph.after(squeeze, "Squeeze")
    conv_bias = graph.constant_input(graph.after(squeeze, "Add")).reshape(-1)
    second_scale, second_shift = layer_norm(graph, reciprocals[1], FILTERS)

    dense = graph.constant_input(dense_mul)
    labels = dense.shape[1]
    dense = expect_shape("dense", dense, (FILTERS, labels))
    dense_bias = graph.constant_input(graph.after(dense_mul, "Add")).reshape(-1)

    return labels, [
        embedding,
        expect_shape("embedding bias", embedding_bias, (EMBEDDING,)),
        first_scale,
        first_shift,
        kernel,
        expect_shape("kernel bias", conv_bias, (FILTERS,)),
        second_scale,
        second_shift,
        dense,
        expect_shape("dense bias", dense_bias, (labels,)),
    ]


def write_weights(path, labels, arrays):
    header = MARK + struct.pack("<9I", VERSION, VOCABULARY, EMBEDDING, TOKENS, ROWS, CHANNELS, KERNEL,
                                FILTERS, labels)
    header += b"\0" * (HEADER_BYTES - len(header))
    with open(path, "wb") as out:
        out.write(header)
        for array in arrays:
            out.write(np.ascontiguousarray(array, dtype="<f4").tobytes())


def quoted(text):
    return json.dumps(text, ensure_ascii=True)


def write_tables(path, config, knowledge, labels):
    space = config["target_labels_space"]
    if len(space) != labels:
        fail(f"the configuration names {len(space)} labels, the network gives {labels} scores")
    missing = [label for label in space + list(config["overwrite_map"].values()) if label not in knowledge]
    if missing:
        fail(f"the knowledge base lacks {missing}")
    lines = [
        "// Generated at build time from the model's configuration and knowledge base.",
        '#include "model/model_tables.h"',
        "",
        "namespace tarvolin::model {",
        "",
        f"const ModelSettings Settings = {{{config['beg_size']}, {config['end_size']}, {config['block_size']},",
        f"    {config['padding_token']}, {config['min_file_size_for_dl']}, {config['medium_confidence_threshold']}f}};",
        "",
        "namespace {",
        "",
        "constexpr OutputLabel Outputs[] = {",
    ]
    for label in space:
        threshold = config["thresholds"].get(label, config["medium_confidence_threshold"])
        overwrite = config["overwrite_map"].get(label, label)
        lines.append(f"    {{{quoted(label)}, {threshold}f, {quoted(overwrite)}}},")
    lines += ["};", "", "constexpr ContentType Types[] = {"]
    for label in sorted(knowledge):
        entry = knowledge[label]
        endings = " ".join(entry.get("extensions") or [])
        lines.append(f"    {{{quoted(label)}, {quoted(entry['mime_type'] or '')}, {quoted(entry['group'] or '')},"
                     f" {quoted(entry['description'] or '')}, {quoted(endings)},"
                     f" {'true' if entry['is_text'] else 'false'}}},")
    lines += ["};", "", "}  // namespace", "",
              "std::span<const OutputLabel> OutputLabels() { return Outputs; }",
              "std::span<const ContentType> KnowledgeBase() { return Types; }",
              "", "}  // namespace tarvolin::model", ""]
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


def main():
    if len(sys.argv) != 6:
        fail("usage: make_model_data.py MODEL.onnx CONFIG.json KNOWLEDGE.json WEIGHTS.bin TABLES.cpp")
    model, config_path, knowledge_path, weights_path, tables_path = sys.argv[1:]
    with open(config_path, encoding="utf-8") as f:
        config = json.load(f)
    with open(knowledge_path, encoding="utf-8") as f:
        knowledge = json.load(f)
    if config["mid_size"] != 0 or config["use_inputs_at_offsets"] or \
            config["beg_size"] + config["end_size"] != TOKENS:
        fail("the configuration asks for inputs the runner does not build")
    labels, arrays = weights(Graph(model))
    write_weights(weights_path, labels, arrays)
    write_tables(tables_path, config, knowledge, labels)


if __name__ == "__main__":
    main()
