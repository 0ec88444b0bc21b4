function id = error_of (fn, varargin)
  % ID = error_of (FN, ARGS...): the identifier of the error FN (ARGS...)
  % raises, '' when it returns; the message is printed as expected.
  id = '';
  try
    fn (varargin{:});
  catch err
    id = err.identifier;
    printf ('  (expected) %s\n', err.message);
  end
end
