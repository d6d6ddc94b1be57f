"""The results of the array calls: named numpy columns with their units."""
from collections.abc import Mapping

import numpy as np


class Result(Mapping):
    """Columns of results by name, each a numpy array of one length (or of
    the inputs' shape), with ``units`` (column -> unit, "" for none).

    ``dict(result)`` gives the arrays, ``result.columns`` their names in
    order, ``result["kinetic_c"]`` or ``result.kinetic_c`` one column,
    ``result.to_pandas()`` a DataFrame when pandas is installed. ``len()``
    counts the columns (a Mapping); ``rows`` counts the rows.
    """

    __slots__ = ("_columns", "units")

    def __init__(self, columns, units):
        self._columns = dict(columns)
        self.units = {name: units.get(name, "") for name in self._columns}

    def __getitem__(self, name):
        return self._columns[name]

    def __iter__(self):
        return iter(self._columns)

    def __len__(self):
        return len(self._columns)

    def __getattr__(self, name):
        try:
            return self._columns[name]
        except KeyError:
            raise AttributeError(f"no column {name!r}; the columns are {', '.join(self._columns)}") from None

    @property
    def columns(self):
        """The column names, in order."""
        return tuple(self._columns)

    @property
    def rows(self):
        """The number of rows (values per column)."""
        first = next(iter(self._columns.values()))
        return int(np.size(first))

    def to_pandas(self):
        """The columns as a pandas DataFrame (flattened), the units in its
        ``attrs["units"]``. Needs pandas."""
        try:
            import pandas as pd
        except ImportError:
            raise ImportError("to_pandas needs pandas; dict(result) gives the numpy columns") from None
        frame = pd.DataFrame({k: np.ravel(v) for k, v in self._columns.items()})
        frame.attrs["units"] = dict(self.units)
        return frame

    def __repr__(self):
        return f"<tamsor.Result: {self.rows} rows of {', '.join(self._columns)}>"
